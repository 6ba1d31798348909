#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/AnalyticsSettings.h"
#include "engine/services/DeviceInfo.h"
#include "engine/services/PendingEvent.h"
#include "engine/services/ProgressionStatus.h"
#include "engine/services/QueueSender.h"

namespace engine::services {

class SqliteDatabase;
class ClockOffset;
struct ClientStatements;

struct AnalyticsClientOptions {
  std::filesystem::path databasePath;
  // The game build sent with every event (at most 32 characters; longer is cut).
  std::string build;
  DeviceInfo device;
  // Beyond this many queued events, or a database this large, the oldest
  // are dropped.
  std::size_t maxPendingEvents = 10'000;
  std::size_t maxPendingBytes = 8 * 1024 * 1024;
  AnalyticsSettings service;
  SenderOptions sender;

  // analytics.db in the persistent data directory, the app's version as build,
  // the detected device.
  static AnalyticsClientOptions ForApp(AnalyticsSettings service);
};

// The GameAnalytics client: events are validated, annotated and queued in a
// SQLite database (WAL) that survives restarts; once StartSending ran, a
// sender thread of its own takes them oldest first and delivers them (see
// QueueSender). Main thread; an add is one small local transaction and never
// waits for the network.
//
// The database also keeps the install's user id, the session count, the
// per-progression attempt counters and the session in progress, so that a
// session cut short by a crash still gets its session_end on the next open.
class AnalyticsClient {
 public:
  // Opens or creates the database. A file that is not a usable database is
  // moved aside to "<name>.corrupt" and started afresh. Returns null (after
  // one error line) when no database can be opened at all.
  static std::unique_ptr<AnalyticsClient> Open(AnalyticsClientOptions options);
  ~AnalyticsClient();
  AnalyticsClient(const AnalyticsClient&) = delete;
  AnalyticsClient& operator=(const AnalyticsClient&) = delete;

  // Begins a new session: a fresh random session id, the stored session
  // count goes up by one and a session start ("user") event is queued. An
  // open session is ended first. An event added before the first call
  // starts one.
  void StartSession();
  // Queues the open session's session_end with its length in seconds; none
  // when no session is open.
  void EndSession();
  bool InSession() const { return !sessionId_.empty(); }

  // Starts the sender thread. False, after one info line, without a game
  // key and secret key: events then stay queued for a build that has them.
  bool StartSending();
  bool IsSending() const { return sender_ != nullptr; }
  // Sends now rather than at the next interval.
  void Flush();
  // Stops the sender; with lastFlush it tries once more first (bounded).
  void StopSending(bool lastFlush);
  const QueueSender* Sender() const { return sender_.get(); }

  // Queues a progression event "<status>:<progression01>[:02[:03]]" with the
  // optional score. attempt_num goes with Fail and Complete: the Starts of
  // the same tiers since their last Complete (at least 1); Complete resets
  // it. Returns false, after one warning line, for an invalid id (see
  // MakeProgressionEventId; 03 needs 02) or a database failure.
  bool AddProgressionEvent(ProgressionStatus status, std::string_view progression01,
                           std::optional<std::string_view> progression02 = std::nullopt,
                           std::optional<std::string_view> progression03 = std::nullopt,
                           std::optional<int32_t> score = std::nullopt);

  // Up to limit queued events, oldest first.
  std::vector<PendingEvent> PendingEvents(std::size_t limit) const;
  std::size_t PendingCount() const;

  // A random id made on the first open and kept for the life of the install.
  const std::string& UserId() const { return userId_; }
  // Empty before the first session.
  const std::string& SessionId() const { return sessionId_; }
  // Sessions since install, the current one included.
  int64_t SessionNum() const { return sessionNum_; }
  const AnalyticsClientOptions& Options() const { return options_; }

 private:
  AnalyticsClient(AnalyticsClientOptions options, std::unique_ptr<SqliteDatabase> db);
  bool LoadState();
  bool CountAttempt(ProgressionStatus status, const std::string& base, std::optional<int64_t>& attemptNum);
  bool Enqueue(const std::string& payload, int64_t createdAt);
  bool EnqueueSessionEvent(const std::string& payload, int64_t now);
  bool EndInterruptedSession();
  bool EvictOverflow();
  int64_t ClientTs(int64_t now) const;

  AnalyticsClientOptions options_;
  std::unique_ptr<SqliteDatabase> db_;
  std::unique_ptr<ClientStatements> statements_;
  std::string userId_;
  std::string sessionId_;
  int64_t sessionNum_ = 0;
  int64_t sessionStart_ = 0;
  bool warnedTooLarge_ = false;
  std::shared_ptr<ClockOffset> offset_;
  std::unique_ptr<QueueSender> sender_;
};

}  // namespace engine::services
