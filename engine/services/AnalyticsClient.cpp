#include "engine/services/AnalyticsClient.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/WallClock.h"
#include "engine/services/ProgressionEventId.h"
#include "engine/services/SqliteDatabase.h"
#include "engine/services/Uuid.h"

namespace engine::services {

// Prepared once per client; every piece of data reaches SQL as a bound parameter.
struct ClientStatements {
  SqliteStatement initState;
  SqliteStatement readState;
  SqliteStatement writeState;
  SqliteStatement countStart;
  SqliteStatement readStarts;
  SqliteStatement clearStarts;
  SqliteStatement insertEvent;
  SqliteStatement countEvents;
  SqliteStatement evictOldest;
  SqliteStatement selectEvents;
};

namespace {

constexpr std::size_t kMaxBuildLength = 32;
constexpr const char* kService = "gameanalytics";
const std::string kLogPrefix = "Analytics: ";

// One table of pending events for every service; a sender takes the oldest
// rows of its service, stamps them with a batch id while in flight, then
// deletes them or clears the stamp.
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

ClientStatements PrepareStatements(SqliteDatabase& db) {
  return ClientStatements{
      .initState = db.Prepare("INSERT OR IGNORE INTO client_state (key, value) VALUES (?, ?)"),
      .readState = db.Prepare("SELECT value FROM client_state WHERE key = ?"),
      .writeState = db.Prepare(
          "INSERT INTO client_state (key, value) VALUES (?, ?) "
          "ON CONFLICT (key) DO UPDATE SET value = excluded.value"),
      .countStart = db.Prepare(
          "INSERT INTO progression_attempts (event_base, starts) VALUES (?, 1) "
          "ON CONFLICT (event_base) DO UPDATE SET starts = starts + 1"),
      .readStarts = db.Prepare("SELECT starts FROM progression_attempts WHERE event_base = ?"),
      .clearStarts = db.Prepare("DELETE FROM progression_attempts WHERE event_base = ?"),
      .insertEvent = db.Prepare(
          "INSERT INTO pending_events (service, session_id, created_at, payload, attempt_count, batch_id) "
          "VALUES (?, ?, ?, ?, 0, NULL)"),
      .countEvents = db.Prepare("SELECT COUNT(*) FROM pending_events"),
      .evictOldest = db.Prepare(
          "DELETE FROM pending_events WHERE id IN (SELECT id FROM pending_events ORDER BY id LIMIT ?)"),
      .selectEvents = db.Prepare(
          "SELECT id, service, session_id, created_at, payload, attempt_count, batch_id "
          "FROM pending_events ORDER BY id LIMIT ?"),
  };
}

bool AllPrepared(const ClientStatements& s) {
  for (const SqliteStatement* statement :
       {&s.initState, &s.readState, &s.writeState, &s.countStart, &s.readStarts, &s.clearStarts, &s.insertEvent,
        &s.countEvents, &s.evictOldest, &s.selectEvents})
    if (!statement->Ok()) return false;
  return true;
}

// Every helper below leaves its statement reset, so no finished statement
// keeps a read transaction open.
bool RunOnce(SqliteStatement& statement) {
  const bool ok = statement.Run();
  statement.Reset();
  return ok;
}

// Leaves value as it was when there is no row.
bool QueryInt64(SqliteStatement& statement, int64_t& value) {
  if (statement.Step()) value = statement.ColumnInt64(0);
  const bool ok = statement.Ok();
  statement.Reset();
  return ok;
}

bool QueryText(SqliteStatement& statement, std::string& value) {
  if (statement.Step()) value = statement.ColumnText(0);
  const bool ok = statement.Ok();
  statement.Reset();
  return ok;
}

bool Configure(SqliteDatabase& db) {
  // WAL keeps an insert to a short append; NORMAL syncs at checkpoints only,
  // which survives an app crash and costs a frame nothing.
  return db.QueryText("PRAGMA journal_mode = WAL").has_value() && db.Execute("PRAGMA synchronous = NORMAL") &&
         db.Execute("PRAGMA busy_timeout = 200") && db.Execute(kSchema);
}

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

// Queued analytics are not worth a broken start: a file that is not a
// database is set aside for a look and a fresh one begun.
std::unique_ptr<SqliteDatabase> OpenConfigured(const std::filesystem::path& path, std::string& problem) {
  for (int tries = 0; tries < 2; ++tries) {
    std::unique_ptr<SqliteDatabase> db = SqliteDatabase::Open(path, &problem);
    if (!db) return nullptr;
    if (Configure(*db)) return db;
    problem = db->LastError();
    if (!db->LastErrorIsCorruption()) return nullptr;
    db.reset();
    Log::Warning(kLogPrefix + path.filename().string() + " is not a usable database (" + problem +
                 "); moved aside to " + path.filename().string() + ".corrupt");
    MoveAside(path);
  }
  return nullptr;
}

int64_t UnixSeconds(WallClock::TimePoint moment) {
  return std::chrono::floor<std::chrono::seconds>(moment.time_since_epoch()).count();
}

// The fields the service wants on every event.
nlohmann::json DefaultAnnotations(const AnalyticsClient& client, int64_t clientTs) {
  const AnalyticsClientOptions& options = client.Options();
  nlohmann::json annotations = {
      {"v", 2},
      {"user_id", client.UserId()},
      {"client_ts", clientTs},
      {"sdk_version", "rest api v2"},
      {"device", options.device.device},
      {"os_version", options.device.osVersion},
      {"manufacturer", options.device.manufacturer},
      {"platform", options.device.platform},
      {"session_id", client.SessionId()},
      {"session_num", client.SessionNum()},
  };
  if (!options.build.empty()) annotations["build"] = options.build;
  return annotations;
}

std::string ProgressionPayload(const AnalyticsClient& client, const std::string& eventId, std::optional<int32_t> score,
                               std::optional<int64_t> attemptNum, int64_t clientTs) {
  nlohmann::json event = DefaultAnnotations(client, clientTs);
  event["category"] = "progression";
  event["event_id"] = eventId;
  if (score) event["score"] = *score;
  if (attemptNum) event["attempt_num"] = *attemptNum;
  // Device strings come from the system; never let odd bytes throw here.
  return event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<ProgressionEventId> IdFromTiers(ProgressionStatus status, std::string_view progression01,
                                              std::optional<std::string_view> progression02,
                                              std::optional<std::string_view> progression03, std::string* problem) {
  if (progression03 && !progression02) {
    *problem = "progression03 given without progression02";
    return std::nullopt;
  }
  std::vector<std::string_view> tiers{progression01};
  if (progression02) tiers.push_back(*progression02);
  if (progression03) tiers.push_back(*progression03);
  return MakeProgressionEventId(status, tiers, problem);
}

}  // namespace

AnalyticsClientOptions AnalyticsClientOptions::ForApp(AnalyticsSettings service) {
  AnalyticsClientOptions options;
  options.databasePath = Application::PersistentDataPath() / "analytics.db";
  options.build = Application::Version();
  options.device = DeviceInfo::Detect();
  options.service = std::move(service);
  return options;
}

std::unique_ptr<AnalyticsClient> AnalyticsClient::Open(AnalyticsClientOptions options) {
  assert(options.maxPendingEvents > 0 && "AnalyticsClientOptions::maxPendingEvents must be at least 1");
  if (options.build.size() > kMaxBuildLength) {
    Log::Warning(kLogPrefix + "build \"" + options.build + "\" is longer than 32 characters; cut");
    options.build.resize(kMaxBuildLength);
  }
  const std::string name = options.databasePath.filename().string();
  std::string problem;
  std::unique_ptr<SqliteDatabase> db = OpenConfigured(options.databasePath, problem);
  if (!db) {
    Log::Error(kLogPrefix + "cannot open " + name + " (" + problem + "); analytics events are not kept");
    return nullptr;
  }
  std::unique_ptr<AnalyticsClient> client(new AnalyticsClient(std::move(options), std::move(db)));
  if (!AllPrepared(*client->statements_) || !client->LoadState()) {
    Log::Error(kLogPrefix + "cannot use " + name + " (" + client->db_->LastError() +
               "); analytics events are not kept");
    return nullptr;
  }
  return client;
}

AnalyticsClient::AnalyticsClient(AnalyticsClientOptions options, std::unique_ptr<SqliteDatabase> db)
    : options_(std::move(options)),
      db_(std::move(db)),
      statements_(std::make_unique<ClientStatements>(PrepareStatements(*db_))) {}

AnalyticsClient::~AnalyticsClient() = default;

bool AnalyticsClient::LoadState() {
  ClientStatements& s = *statements_;
  SqliteTransaction transaction(*db_);
  return transaction.Began() && RunOnce(s.initState.Bind(1, "user_id").Bind(2, RandomUuid())) &&
         RunOnce(s.initState.Bind(1, "session_num").Bind(2, int64_t{0})) &&
         QueryText(s.readState.Bind(1, "user_id"), userId_) &&
         QueryInt64(s.readState.Bind(1, "session_num"), sessionNum_) && transaction.Commit();
}

void AnalyticsClient::StartSession() {
  const int64_t next = sessionNum_ + 1;
  // A count that fails to persist still counts for this run.
  if (!RunOnce(statements_->writeState.Bind(1, "session_num").Bind(2, next)))
    Log::Warning(kLogPrefix + "could not store the session count (" + db_->LastError() + ")");
  sessionNum_ = next;
  sessionId_ = RandomUuid();
}

bool AnalyticsClient::AddProgressionEvent(ProgressionStatus status, std::string_view progression01,
                                          std::optional<std::string_view> progression02,
                                          std::optional<std::string_view> progression03,
                                          std::optional<int32_t> score) {
  std::string problem;
  const auto id = IdFromTiers(status, progression01, progression02, progression03, &problem);
  if (!id) {
    Log::Warning(kLogPrefix + "progression event rejected: " + problem);
    return false;
  }
  if (sessionId_.empty()) StartSession();
  const int64_t now = UnixSeconds(WallClock::UtcNow());

  SqliteTransaction transaction(*db_);
  std::optional<int64_t> attemptNum;
  const bool stored = transaction.Began() && CountAttempt(status, id->base, attemptNum) &&
                      Enqueue(ProgressionPayload(*this, id->eventId, score, attemptNum, now), now) &&
                      EvictOverflow() && transaction.Commit();
  if (!stored) Log::Warning(kLogPrefix + "could not queue " + id->eventId + " (" + db_->LastError() + ")");
  return stored;
}

bool AnalyticsClient::CountAttempt(ProgressionStatus status, const std::string& base,
                                   std::optional<int64_t>& attemptNum) {
  ClientStatements& s = *statements_;
  if (status == ProgressionStatus::Start) return RunOnce(s.countStart.Bind(1, base));
  int64_t starts = 0;
  if (!QueryInt64(s.readStarts.Bind(1, base), starts)) return false;
  // A Fail or Complete is an attempt even when its Start was never seen.
  attemptNum = std::max<int64_t>(starts, 1);
  return status != ProgressionStatus::Complete || RunOnce(s.clearStarts.Bind(1, base));
}

bool AnalyticsClient::Enqueue(const std::string& payload, int64_t createdAt) {
  return RunOnce(statements_->insertEvent.Bind(1, kService).Bind(2, sessionId_).Bind(3, createdAt).Bind(4, payload));
}

bool AnalyticsClient::EvictOverflow() {
  int64_t count = 0;
  if (!QueryInt64(statements_->countEvents, count)) return false;
  const auto cap = static_cast<int64_t>(options_.maxPendingEvents);
  if (count <= cap) return true;
  if (!warnedTooLarge_) {
    Log::Warning(kLogPrefix + "Database too large: more than " + std::to_string(cap) +
                 " events pending; the oldest are dropped");
    warnedTooLarge_ = true;
  }
  return RunOnce(statements_->evictOldest.Bind(1, count - cap));
}

std::vector<PendingEvent> AnalyticsClient::PendingEvents(std::size_t limit) const {
  const auto rows = static_cast<int64_t>(std::min<std::size_t>(limit, std::numeric_limits<int64_t>::max()));
  SqliteStatement& s = statements_->selectEvents;
  s.Bind(1, rows);
  std::vector<PendingEvent> events;
  while (s.Step()) {
    PendingEvent& e = events.emplace_back();
    e.id = s.ColumnInt64(0);
    e.service = s.ColumnText(1);
    e.sessionId = s.ColumnText(2);
    e.createdAt = s.ColumnInt64(3);
    e.payload = s.ColumnText(4);
    e.attempts = static_cast<int32_t>(s.ColumnInt64(5));
    if (!s.ColumnIsNull(6)) e.batchId = s.ColumnInt64(6);
  }
  if (!s.Ok()) Log::Warning(kLogPrefix + "could not read pending events (" + db_->LastError() + ")");
  s.Reset();
  return events;
}

std::size_t AnalyticsClient::PendingCount() const {
  int64_t count = 0;
  QueryInt64(statements_->countEvents, count);
  return static_cast<std::size_t>(count);
}

}  // namespace engine::services
