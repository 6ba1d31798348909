/*
 * Keeps pending events in SQLite and moves them through a send: Claim reads the oldest unmarked
 * rows and stamps them with a batch id, then Delete removes them or Release clears the stamp so
 * that a later Claim finds them again. The stamp lives in the table and so outlasts a crash, which
 * is why ReleaseAll exists. OpenQueueDatabase sets up each connection the same way; its schema
 * statements do nothing when the tables are already there.
 */
#include "engine/services/QueueDatabase.h"

#include <chrono>
#include <utility>

#include "engine/core/Log.h"

namespace engine::services {
namespace {

// A sender takes the oldest rows of its service, stamps them with a batch id
// while in flight, then deletes them or clears the stamp.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS pending_events (
  id            INTEGER PRIMARY KEY AUTOINCREMENT,
  service       TEXT    NOT NULL,
  session_id    TEXT    NOT NULL,
  created_at    INTEGER NOT NULL,
  payload       TEXT    NOT NULL,
  attempt_count INTEGER NOT NULL DEFAULT 0,
  batch_id      INTEGER
);
CREATE INDEX IF NOT EXISTS pending_events_by_batch ON pending_events (service, batch_id);
CREATE INDEX IF NOT EXISTS pending_events_by_service ON pending_events (service, id);
CREATE TABLE IF NOT EXISTS client_state (
  key   TEXT PRIMARY KEY,
  value NOT NULL
);
CREATE TABLE IF NOT EXISTS progression_attempts (
  event_base TEXT PRIMARY KEY,
  starts     INTEGER NOT NULL
);
PRAGMA user_version = 1;
)sql";

// Needed on every connection, as synchronous and busy_timeout belong to the connection and not to
// the file. The 200 ms let a statement wait for another connection's lock instead of failing at
// once.
bool Configure(SqliteDatabase& db) {
  // WAL keeps an insert to a short append and lets the sender read while the
  // game writes; NORMAL syncs at checkpoints only, which survives an app
  // crash and keeps an add well under a millisecond (bench/ServicesBench.cpp).
  return db.QueryText("PRAGMA journal_mode = WAL").has_value() && db.Execute("PRAGMA synchronous = NORMAL") &&
         db.Execute("PRAGMA busy_timeout = 200") && db.Execute(kSchema);
}

// The -wal and -shm files belong to the old database; left in place, they could be taken for those
// of the new one, which has the same name.
void MoveAside(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::path aside = path;
  aside += ".corrupt";
  std::filesystem::rename(path, aside, ec);
  for (const char* suffix : {"-wal", "-shm"}) {
    std::filesystem::path extra = path;
    extra += suffix;
    std::filesystem::remove(extra, ec);
  }
}

bool RunOnce(SqliteStatement& statement) {
  const bool ok = statement.Run();
  statement.Reset();
  return ok;
}

}  // namespace

std::unique_ptr<SqliteDatabase> OpenQueueDatabase(const std::filesystem::path& path, bool moveAsideCorrupt,
                                                  std::string& problem) {
  // Queued analytics are not worth a broken start: a file that is not a
  // database is set aside for a look and a fresh one begun.
  for (int tries = 0; tries < 2; ++tries) {
    std::unique_ptr<SqliteDatabase> db = SqliteDatabase::Open(path, &problem);
    if (!db) return nullptr;
    if (Configure(*db)) return db;
    problem = db->LastError();
    if (!moveAsideCorrupt || !db->LastErrorIsCorruption()) return nullptr;
    // The connection is closed before the file is renamed, since an open file may refuse a rename
    // on Windows. problem already holds the error text by then.
    db.reset();
    Log::Warning("Analytics: " + path.filename().string() + " is not a usable database (" + problem +
                 "); moved aside to " + path.filename().string() + ".corrupt");
    MoveAside(path);
  }
  return nullptr;
}

std::unique_ptr<SenderQueue> SenderQueue::Open(const std::filesystem::path& path, std::string service,
                                               std::string& problem) {
  std::unique_ptr<SqliteDatabase> db = OpenQueueDatabase(path, false, problem);
  if (!db) return nullptr;
  std::unique_ptr<SenderQueue> queue(new SenderQueue(std::move(db), std::move(service)));
  // A statement that could not be prepared, say because a column is absent, is caught here rather
  // than at the first send.
  for (const SqliteStatement* s : {&queue->select_, &queue->mark_, &queue->delete_, &queue->release_,
                                   &queue->releaseAll_, &queue->count_, &queue->writeState_})
    if (!s->Ok()) {
      problem = queue->db_->LastError();
      return nullptr;
    }
  return queue;
}

SenderQueue::SenderQueue(std::unique_ptr<SqliteDatabase> db, std::string service)
    : db_(std::move(db)),
      service_(std::move(service)),
      // Batch ids only tell this run's batches apart; starting from the clock
      // keeps them apart from a crashed run's marks too.
      nextBatch_(std::chrono::steady_clock::now().time_since_epoch().count()),
      select_(db_->Prepare("SELECT id, service, session_id, created_at, payload, attempt_count FROM pending_events "
                           "WHERE service = ? AND batch_id IS NULL ORDER BY id LIMIT ?")),
      mark_(db_->Prepare("UPDATE pending_events SET batch_id = ? WHERE id = ?")),
      delete_(db_->Prepare("DELETE FROM pending_events WHERE id = ?")),
      release_(
          db_->Prepare("UPDATE pending_events SET batch_id = NULL, attempt_count = attempt_count + 1 WHERE id = ?")),
      releaseAll_(db_->Prepare("UPDATE pending_events SET batch_id = NULL WHERE service = ? AND batch_id IS NOT NULL")),
      count_(db_->Prepare("SELECT COUNT(*) FROM pending_events WHERE service = ?")),
      writeState_(db_->Prepare("INSERT INTO client_state (key, value) VALUES (?, ?) "
                               "ON CONFLICT (key) DO UPDATE SET value = excluded.value")) {}

SenderQueue::~SenderQueue() = default;

// Unlike Release, this counts no attempt. It clears the marks of all the service's batches, so it
// has to run before the first Claim; later it would free rows that are still being sent.
bool SenderQueue::ReleaseAll() { return RunOnce(releaseAll_.Bind(1, service_)); }

std::vector<PendingEvent> SenderQueue::Claim(std::size_t maxRows, std::size_t maxBytes) {
  std::vector<PendingEvent> rows;
  SqliteTransaction transaction(*db_);
  if (!transaction.Began()) return rows;
  select_.Bind(1, service_).Bind(2, static_cast<int64_t>(maxRows));
  std::size_t bytes = 0;
  while (select_.Step()) {
    PendingEvent e;
    e.payload = select_.ColumnText(4);
    // Stops at the first row that does not fit, which keeps the order by id. With maxBytes 100 and
    // payloads of 60, 50 and 10, only the first goes: 60 + 50 passes 100, and the 10 waits behind
    // the 50.
    if (!rows.empty() && bytes + e.payload.size() > maxBytes) break;
    bytes += e.payload.size();
    e.id = select_.ColumnInt64(0);
    e.service = select_.ColumnText(1);
    e.sessionId = select_.ColumnText(2);
    e.createdAt = select_.ColumnInt64(3);
    e.attempts = static_cast<int32_t>(select_.ColumnInt64(5));
    rows.push_back(std::move(e));
  }
  const bool read = select_.Ok();
  // The select is finished before any row is marked, since changing batch_id under it could alter
  // the rows it has yet to return.
  select_.Reset();
  const int64_t batch = nextBatch_++;
  bool marked = read;
  for (PendingEvent& e : rows) {
    e.batchId = batch;
    marked = marked && RunOnce(mark_.Bind(1, batch).Bind(2, e.id));
  }
  // Rows that could not be marked are not handed out, as a later Claim could find them again and
  // send them twice. The caller sees the same empty result as for an empty queue.
  if (!marked || !transaction.Commit()) rows.clear();
  return rows;
}

// The statement must take the row id as its only parameter. After the first failure the remaining
// rows are skipped and Commit is not called.
bool SenderQueue::ForEachRow(const std::vector<PendingEvent>& rows, SqliteStatement& statement) {
  SqliteTransaction transaction(*db_);
  bool ok = transaction.Began();
  for (const PendingEvent& e : rows) ok = ok && RunOnce(statement.Bind(1, e.id));
  return ok && transaction.Commit();
}

bool SenderQueue::Delete(const std::vector<PendingEvent>& rows) { return ForEachRow(rows, delete_); }

bool SenderQueue::Release(const std::vector<PendingEvent>& rows) { return ForEachRow(rows, release_); }

// Includes rows in flight as well as waiting ones; a failed query gives 0.
std::size_t SenderQueue::Count() {
  count_.Bind(1, service_);
  int64_t count = 0;
  if (count_.Step()) count = count_.ColumnInt64(0);
  count_.Reset();
  return static_cast<std::size_t>(count);
}

bool SenderQueue::WriteState(const std::string& key, int64_t value) {
  return RunOnce(writeState_.Bind(1, key).Bind(2, value));
}

}  // namespace engine::services
