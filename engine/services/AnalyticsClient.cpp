/*
 * Queues analytics events in a SQLite database and leaves sending to a separate QueueSender. Open
 * prepares the statements, loads the user id and session number, and queues the end of a session
 * that an earlier run left open. After that each event is built as JSON, written together with an
 * activity mark, and followed by a check of the queue's size, all in one transaction. The client's
 * session fields feed the payloads and the rows, so they must be set before an event is built or
 * queued.
 */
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
#include "engine/services/ClockOffset.h"
#include "engine/services/GameAnalyticsUploader.h"
#include "engine/services/ProgressionEventId.h"
#include "engine/services/QueueDatabase.h"
#include "engine/services/SqliteDatabase.h"
#include "engine/services/Uuid.h"

namespace engine::services {

// Prepared once per client; every piece of data reaches SQL as a bound parameter.
struct ClientStatements {
  // Writes a value only when its key is missing, so stored ones survive a restart.
  SqliteStatement initState;
  SqliteStatement readState;
  SqliteStatement writeState;
  // Inserts a count of 1 for a new event base and adds 1 to an existing one.
  SqliteStatement countStart;
  SqliteStatement readStarts;
  SqliteStatement clearStarts;
  SqliteStatement insertEvent;
  SqliteStatement countEvents;
  SqliteStatement evictOldest;
  SqliteStatement selectEvents;
  // Removes every row whose key begins with open_session_, the last activity included, so the next
  // run finds no session to close.
  SqliteStatement clearState;
};

namespace {

// The warning in Open spells this number out, so the two have to change together.
constexpr std::size_t kMaxBuildLength = 32;
// Bound when rows are inserted, while the count, evict and select statements carry the same name
// as a literal. If they differed, new rows would be neither counted, evicted nor listed.
constexpr const char* kService = "gameanalytics";
const std::string kLogPrefix = "Analytics: ";

// Designated initialisers have to follow the order in which ClientStatements declares its fields.
// A statement that fails to prepare is not reported here; AllPrepared finds it afterwards.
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
      // The bytes are the database's pages in use: a sum over the payloads
      // would read the whole queue on every add.
      .countEvents = db.Prepare(
          "SELECT (SELECT COUNT(*) FROM pending_events WHERE service = 'gameanalytics'), "
          "((SELECT page_count FROM pragma_page_count()) - (SELECT freelist_count FROM pragma_freelist_count())) * "
          "(SELECT page_size FROM pragma_page_size())"),
      .evictOldest = db.Prepare(
          "DELETE FROM pending_events WHERE id IN "
          "(SELECT id FROM pending_events WHERE service = 'gameanalytics' ORDER BY id LIMIT ?)"),
      .selectEvents = db.Prepare(
          "SELECT id, service, session_id, created_at, payload, attempt_count, batch_id "
          "FROM pending_events WHERE service = 'gameanalytics' ORDER BY id LIMIT ?"),
      .clearState = db.Prepare("DELETE FROM client_state WHERE key LIKE 'open_session_%'"),
  };
}

// A statement added to ClientStatements has to be added to this list as well, or a failure to
// prepare it goes unnoticed by Open.
bool AllPrepared(const ClientStatements& s) {
  for (const SqliteStatement* statement :
       {&s.initState, &s.readState, &s.writeState, &s.countStart, &s.readStarts, &s.clearStarts, &s.insertEvent,
        &s.countEvents, &s.evictOldest, &s.selectEvents, &s.clearState})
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
  // Step gives false for an empty result as well as for an error, so Ok is asked afterwards to
  // tell them apart. A missing row therefore counts as success.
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

int64_t UnixSeconds(WallClock::TimePoint moment) {
  // Floor rounds towards the earlier second, also for moments before 1970: 10.9 gives 10 and -1.5
  // gives -2.
  return std::chrono::floor<std::chrono::seconds>(moment.time_since_epoch()).count();
}

// Passed separately from the client because an interrupted session has to be described by its
// stored id and number while the client itself has no session open.
struct SessionRef {
  std::string id;
  int64_t num = 0;
};

// The fields the service wants on every event.
nlohmann::json DefaultAnnotations(const AnalyticsClient& client, int64_t clientTs, const SessionRef& session) {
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
      {"session_id", session.id},
      {"session_num", session.num},
  };
  // Left out rather than sent as an empty string.
  if (!options.build.empty()) annotations["build"] = options.build;
  return annotations;
}

std::string ProgressionPayload(const AnalyticsClient& client, const std::string& eventId, std::optional<int32_t> score,
                               std::optional<int64_t> attemptNum, int64_t clientTs) {
  // Uses the session that is open now, so one must have been started before this is called.
  nlohmann::json event = DefaultAnnotations(client, clientTs, {client.SessionId(), client.SessionNum()});
  event["category"] = "progression";
  event["event_id"] = eventId;
  // An absent score leaves the field out, which keeps it distinct from a score of 0.
  if (score) event["score"] = *score;
  if (attemptNum) event["attempt_num"] = *attemptNum;
  // Device strings come from the system; never let odd bytes throw here.
  return event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// With the replace handler, invalid UTF-8 becomes the replacement character; the library's default
// would throw. An indent of -1 gives compact output on one line.
std::string Dump(const nlohmann::json& event) {
  return event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// "user" starts a session; session_end carries its length in seconds.
std::string SessionPayload(const AnalyticsClient& client, const SessionRef& session, int64_t clientTs,
                           std::optional<int64_t> length) {
  nlohmann::json event = DefaultAnnotations(client, clientTs, session);
  // The presence of a length picks the category, so a session start must pass nullopt rather than
  // 0.
  event["category"] = length ? "session_end" : "user";
  // The wall clock can be set back during a session: a start at 1000 and an end at 990 would give
  // -10, which is sent as 0.
  if (length) event["length"] = std::max<int64_t>(*length, 0);
  return Dump(event);
}

// Returns nullopt with the reason in problem, which must not be null. A third tier without a
// second is refused because the vector would otherwise move it up into second place.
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
  // The certificate path has to be copied before the next line moves service away.
  options.sender.http.caFile = service.caFile;
  options.service = std::move(service);
  return options;
}

// Returns null after logging one error if the database cannot be opened or used, so callers have
// to check. An overlong build string is cut and does not stop the client.
std::unique_ptr<AnalyticsClient> AnalyticsClient::Open(AnalyticsClientOptions options) {
  assert(options.maxPendingEvents > 0 && "AnalyticsClientOptions::maxPendingEvents must be at least 1");
  if (options.build.size() > kMaxBuildLength) {
    Log::Warning(kLogPrefix + "build \"" + options.build + "\" is longer than 32 characters; cut");
    options.build.resize(kMaxBuildLength);
  }
  // Taken now because the options are moved into the client before the second error message needs
  // the name.
  const std::string name = options.databasePath.filename().string();
  std::string problem;
  std::unique_ptr<SqliteDatabase> db = OpenQueueDatabase(options.databasePath, true, problem);
  if (!db) {
    Log::Error(kLogPrefix + "cannot open " + name + " (" + problem + "); analytics events are not kept");
    return nullptr;
  }
  std::unique_ptr<AnalyticsClient> client(new AnalyticsClient(std::move(options), std::move(db)));
  // The order matters: LoadState runs these statements, so it is reached only when every one of
  // them was prepared.
  if (!AllPrepared(*client->statements_) || !client->LoadState()) {
    Log::Error(kLogPrefix + "cannot use " + name + " (" + client->db_->LastError() +
               "); analytics events are not kept");
    return nullptr;
  }
  return client;
}

// The statements are prepared from *db_, so the class has to declare db_ ahead of statements_. The
// clock offset is shared because the uploader gets it too.
AnalyticsClient::AnalyticsClient(AnalyticsClientOptions options, std::unique_ptr<SqliteDatabase> db)
    : options_(std::move(options)),
      db_(std::move(db)),
      statements_(std::make_unique<ClientStatements>(PrepareStatements(*db_))),
      offset_(std::make_shared<ClockOffset>()) {}

// The sender goes first: it must not outlive the options it reads.
AnalyticsClient::~AnalyticsClient() { sender_.reset(); }

// Writes the defaults first and then reads back, so one path serves both cases: a first run stores
// a new id and session number 0, a later run keeps what it has. The first failing step ends the
// chain before Commit, and Open then gives up the client.
bool AnalyticsClient::LoadState() {
  ClientStatements& s = *statements_;
  SqliteTransaction transaction(*db_);
  return transaction.Began() && RunOnce(s.initState.Bind(1, "user_id").Bind(2, RandomUuid())) &&
         RunOnce(s.initState.Bind(1, "session_num").Bind(2, int64_t{0})) &&
         QueryText(s.readState.Bind(1, "user_id"), userId_) &&
         QueryInt64(s.readState.Bind(1, "session_num"), sessionNum_) && EndInterruptedSession() &&
         transaction.Commit();
}

// A run that ended without closing its session (a crash, a kill) left the
// session's id, start and last activity behind: its session_end goes now.
bool AnalyticsClient::EndInterruptedSession() {
  // Runs inside LoadState's transaction and therefore opens none of its own.
  ClientStatements& s = *statements_;
  SessionRef open;
  int64_t start = 0;
  int64_t lastActivity = 0;
  if (!QueryText(s.readState.Bind(1, "open_session_id"), open.id) ||
      !QueryInt64(s.readState.Bind(1, "open_session_num"), open.num) ||
      !QueryInt64(s.readState.Bind(1, "open_session_start"), start) ||
      !QueryInt64(s.readState.Bind(1, "open_session_last_activity"), lastActivity))
    return false;
  // Missing rows leave the defaults in place, so an empty id means the last session was closed
  // properly.
  if (open.id.empty()) return true;
  // A start of 1000 with last activity at 1300 gives an end of 1300 and a length of 300. With no
  // activity stored, lastActivity is 0 and the end falls back to the start, for a length of 0.
  const int64_t end = std::max(start, lastActivity);
  // Inserts directly instead of through Enqueue, which would file the row under sessionId_, still
  // empty here, and store a new activity mark.
  return RunOnce(s.insertEvent.Bind(1, kService).Bind(2, open.id).Bind(3, end).Bind(
             4, SessionPayload(*this, open, ClientTs(end), end - start))) &&
         RunOnce(s.clearState);
}

// Shifts local time by the shared offset for the payload only; the created_at column keeps the
// unshifted time. With an offset of 5, a local 1000 is reported as 1005.
int64_t AnalyticsClient::ClientTs(int64_t now) const { return now + offset_->Seconds(); }

bool AnalyticsClient::EnqueueSessionEvent(const std::string& payload, int64_t now) {
  // The event, its activity mark and any eviction are committed together.
  SqliteTransaction transaction(*db_);
  return transaction.Began() && Enqueue(payload, now) && EvictOverflow() && transaction.Commit();
}

void AnalyticsClient::StartSession() {
  // Closes the old session while its id, number and start are still in the members that are
  // overwritten below.
  EndSession();
  ClientStatements& s = *statements_;
  const int64_t next = sessionNum_ + 1;
  const int64_t now = UnixSeconds(WallClock::UtcNow());
  // The members are set before the writes because Enqueue files the event under sessionId_. They
  // stay set even if storing fails, so later events still have a session.
  sessionNum_ = next;
  sessionId_ = RandomUuid();
  sessionStart_ = now;
  // A count that fails to persist still counts for this run.
  const bool stored = RunOnce(s.writeState.Bind(1, "session_num").Bind(2, next)) &&
                      RunOnce(s.writeState.Bind(1, "open_session_id").Bind(2, sessionId_)) &&
                      RunOnce(s.writeState.Bind(1, "open_session_num").Bind(2, next)) &&
                      RunOnce(s.writeState.Bind(1, "open_session_start").Bind(2, now)) &&
                      EnqueueSessionEvent(SessionPayload(*this, {sessionId_, next}, ClientTs(now), std::nullopt), now);
  if (!stored) Log::Warning(kLogPrefix + "could not store the session start (" + db_->LastError() + ")");
  if (sender_) sender_->NewSession();
}

void AnalyticsClient::EndSession() {
  // Lets StartSession, a pause and a shutdown call this without checking first.
  if (sessionId_.empty()) return;
  const int64_t now = UnixSeconds(WallClock::UtcNow());
  // The state is cleared after the event is queued, because queuing writes the last-activity row
  // again and that row has to go too.
  const bool stored =
      EnqueueSessionEvent(SessionPayload(*this, {sessionId_, sessionNum_}, ClientTs(now), now - sessionStart_), now) &&
      RunOnce(statements_->clearState);
  if (!stored) Log::Warning(kLogPrefix + "could not queue the session end (" + db_->LastError() + ")");
  // Done even when storing failed, so the next progression event opens a new session.
  sessionId_.clear();
}

// Returns true when a sender is running, whether or not this call created it. Without keys the
// client still works as a local queue.
bool AnalyticsClient::StartSending() {
  if (sender_) return true;
  if (!options_.service.HasKeys()) {
    Log::Info(kLogPrefix + "no game key and secret key set; events stay queued and nothing is sent");
    return false;
  }
  // The sender gets the database path, not this client's connection.
  sender_ = std::make_unique<QueueSender>(
      options_.databasePath, kService,
      std::make_unique<GameAnalyticsUploader>(options_.service, options_.device, offset_), options_.sender);
  return true;
}

void AnalyticsClient::Flush() {
  if (sender_) sender_->FlushSoon();
}

// Dropping the sender lets a later StartSending create a new one; without a sender this does
// nothing.
void AnalyticsClient::StopSending(bool lastFlush) {
  if (sender_) sender_->Stop(lastFlush);
  sender_.reset();
}

bool AnalyticsClient::AddProgressionEvent(ProgressionStatus status, std::string_view progression01,
                                          std::optional<std::string_view> progression02,
                                          std::optional<std::string_view> progression03,
                                          std::optional<int32_t> score) {
  std::string problem;
  const auto id = IdFromTiers(status, progression01, progression02, progression03, &problem);
  // Rejected before a session is started or anything is written, so a malformed event leaves no
  // trace in the queue or the attempt counts.
  if (!id) {
    Log::Warning(kLogPrefix + "progression event rejected: " + problem);
    return false;
  }
  // Has to finish before the transaction below begins, because StartSession opens one of its own.
  if (sessionId_.empty()) StartSession();
  const int64_t now = UnixSeconds(WallClock::UtcNow());
  const int64_t clientTs = ClientTs(now);

  SqliteTransaction transaction(*db_);
  std::optional<int64_t> attemptNum;
  // The chain runs from left to right, so CountAttempt has filled attemptNum by the time the
  // payload is built. Sharing a transaction commits the count together with its event.
  const bool stored = transaction.Began() && CountAttempt(status, id->base, attemptNum) &&
                      Enqueue(ProgressionPayload(*this, id->eventId, score, attemptNum, clientTs), now) &&
                      EvictOverflow() && transaction.Commit();
  if (!stored) Log::Warning(kLogPrefix + "could not queue " + id->eventId + " (" + db_->LastError() + ")");
  return stored;
}

// Start adds to the count and leaves attemptNum unset. Two Starts and a Fail report attempt 2 and
// keep the count; one more Start and a Complete report 3 and delete the row, so the next Start
// counts from 1 again.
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

// Every event also marks the open session as alive until now, for the
// session_end of a run that never got to close it.
bool AnalyticsClient::Enqueue(const std::string& payload, int64_t createdAt) {
  ClientStatements& s = *statements_;
  // Opens no transaction itself; the callers wrap it together with the eviction.
  return RunOnce(s.insertEvent.Bind(1, kService).Bind(2, sessionId_).Bind(3, createdAt).Bind(4, payload)) &&
         RunOnce(s.writeState.Bind(1, "open_session_last_activity").Bind(2, createdAt));
}

// Runs after the insert, so the new event is part of the count. Being within both limits is the
// usual case and returns without a delete.
bool AnalyticsClient::EvictOverflow() {
  SqliteStatement& count = statements_->countEvents;
  int64_t rows = 0;
  int64_t bytes = 0;
  if (count.Step()) {
    rows = count.ColumnInt64(0);
    bytes = count.ColumnInt64(1);
  }
  const bool ok = count.Ok();
  count.Reset();
  if (!ok) return false;
  const auto cap = static_cast<int64_t>(options_.maxPendingEvents);
  const auto byteCap = static_cast<int64_t>(options_.maxPendingBytes);
  if (rows <= cap && bytes <= byteCap) return true;
  // One warning for the life of the client, however often it evicts.
  if (!warnedTooLarge_) {
    Log::Warning(kLogPrefix + "Database too large: more than " + std::to_string(cap) + " events or " +
                 std::to_string(byteCap) + " bytes pending; the oldest are dropped");
    warnedTooLarge_ = true;
  }
  // Over the byte cap, the oldest tenth goes at once rather than row by row.
  const int64_t excess = rows > cap ? rows - cap : std::max<int64_t>(rows / 10, 1);
  // With a cap of 1000, 1005 rows drop 5. When only the bytes are over, 250 rows drop 25 and 7
  // rows drop 1, since a tenth of 7 rounds down to 0.
  return RunOnce(statements_->evictOldest.Bind(1, excess));
}

std::vector<PendingEvent> AnalyticsClient::PendingEvents(std::size_t limit) const {
  // Clamped before the cast because a huge limit would turn negative, and SQLite reads a negative
  // LIMIT as no limit.
  const auto rows = static_cast<int64_t>(std::min<std::size_t>(limit, std::numeric_limits<int64_t>::max()));
  SqliteStatement& s = statements_->selectEvents;
  s.Bind(1, rows);
  std::vector<PendingEvent> events;
  // Rows come oldest first, by id. An error midway ends the loop like the end of the data does, so
  // the rows read so far are still returned after the warning.
  while (s.Step()) {
    PendingEvent& e = events.emplace_back();
    e.id = s.ColumnInt64(0);
    e.service = s.ColumnText(1);
    e.sessionId = s.ColumnText(2);
    e.createdAt = s.ColumnInt64(3);
    e.payload = s.ColumnText(4);
    e.attempts = static_cast<int32_t>(s.ColumnInt64(5));
    // A NULL batch leaves batchId at its default instead of turning into 0.
    if (!s.ColumnIsNull(6)) e.batchId = s.ColumnInt64(6);
  }
  if (!s.Ok()) Log::Warning(kLogPrefix + "could not read pending events (" + db_->LastError() + ")");
  s.Reset();
  return events;
}

std::size_t AnalyticsClient::PendingCount() const {
  int64_t count = 0;
  // Reads just the first column, the row count, and ignores the byte figure. A failed query gives
  // 0.
  QueryInt64(statements_->countEvents, count);
  return static_cast<std::size_t>(count);
}

}  // namespace engine::services
