#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/services/PendingEvent.h"
#include "engine/services/SqliteDatabase.h"

namespace engine::services {

// Opens (or creates) the services' queue database in WAL mode with its
// schema: one table of pending events for every service, the client's
// state, the progression attempt counters. With moveAsideCorrupt, a file
// that is not a database is renamed "<name>.corrupt" (one warning) and
// started afresh. None, with problem set, when it cannot be used.
std::unique_ptr<SqliteDatabase> OpenQueueDatabase(const std::filesystem::path& path, bool moveAsideCorrupt,
                                                  std::string& problem);

// The sending side of one service's queue, on a connection of its own: the
// sender thread takes the oldest rows, marks them in flight, then deletes
// them once the service accepted them or hands them back. Rows are never
// deleted for any other reason here.
class SenderQueue {
 public:
  static std::unique_ptr<SenderQueue> Open(const std::filesystem::path& path, std::string service,
                                           std::string& problem);
  ~SenderQueue();
  SenderQueue(const SenderQueue&) = delete;
  SenderQueue& operator=(const SenderQueue&) = delete;

  // Clears the in-flight marks a run that stopped mid-send left behind.
  bool ReleaseAll();
  // Up to maxRows of the oldest rows not in flight, stopping before the row
  // that would pass maxBytes of payload (the first row always goes), marked
  // in flight.
  std::vector<PendingEvent> Claim(std::size_t maxRows, std::size_t maxBytes);
  bool Delete(const std::vector<PendingEvent>& rows);
  // Back to waiting, with one more attempt counted.
  bool Release(const std::vector<PendingEvent>& rows);
  std::size_t Count();
  bool WriteState(const std::string& key, int64_t value);
  std::string LastError() const { return db_->LastError(); }

 private:
  SenderQueue(std::unique_ptr<SqliteDatabase> db, std::string service);
  bool ForEachRow(const std::vector<PendingEvent>& rows, SqliteStatement& statement);

  std::unique_ptr<SqliteDatabase> db_;
  std::string service_;
  int64_t nextBatch_ = 1;
  SqliteStatement select_, mark_, delete_, release_, releaseAll_, count_, writeState_;
};

}  // namespace engine::services
