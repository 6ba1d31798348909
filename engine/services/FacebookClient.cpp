/*
 * Records app activations in a SQLite queue and has a QueueSender deliver them through a
 * FacebookUploader. Init must succeed first: it opens the database, loads or creates the anonymous
 * id and starts the sender, and until then ActivateApp does nothing. An activation is committed to
 * the queue before the sender is nudged, so the two meet only through the database. The
 * pending_events table is shared with other services, which is why the queries on it filter by
 * service name.
 */
#include "engine/services/FacebookClient.h"

#include <chrono>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/WallClock.h"
#include "engine/services/FacebookUploader.h"
#include "engine/services/QueueDatabase.h"
#include "engine/services/Uuid.h"

namespace engine::services {
namespace {

constexpr const char* kService = "facebook";
const std::string kLogPrefix = "Facebook: ";

int64_t NowSeconds() {
  return std::chrono::floor<std::chrono::seconds>(WallClock::UtcNow().time_since_epoch()).count();
}

bool RunOnce(SqliteStatement& statement) {
  const bool ok = statement.Run();
  statement.Reset();
  return ok;
}

}  // namespace

FacebookClientOptions FacebookClientOptions::ForApp(FacebookSettings settings) {
  FacebookClientOptions options;
  options.databasePath = Application::PersistentDataPath() / "analytics.db";
  options.appVersion = Application::Version();
  options.device = DeviceInfo::Detect();
  options.sender.flushInterval = std::chrono::seconds(15);
  // This copy has to come before settings is moved from below.
  options.sender.http.caFile = settings.caFile;
  options.settings = std::move(settings);
  return options;
}

FacebookClient::FacebookClient(FacebookClientOptions options) : options_(std::move(options)) {}

FacebookClient::~FacebookClient() { Shutdown(); }

// A repeated call on an initialised client skips the setup but still runs its callback. The
// failure paths return without calling it, and since db_ is then null, a later Init tries again.
void FacebookClient::Init(std::function<void()> onInitComplete) {
  if (!IsInitialized()) {
    if (!options_.settings.HasKeys()) {
      if (!toldNoKeys_) Log::Info(kLogPrefix + "no app id or client token set; app activations are not reported");
      toldNoKeys_ = true;
      return;
    }
    std::string problem;
    db_ = OpenQueueDatabase(options_.databasePath, true, problem);
    if (!db_ || !LoadAnonId()) {
      // When the open failed, the reason is in problem; when only the id could not be loaded, it
      // is in db_. So the message has to be built before db_ is reset.
      Log::Error(kLogPrefix + "cannot open " + options_.databasePath.filename().string() + " (" +
                 (db_ ? db_->LastError() : problem) + "); app activations are not reported");
      db_.reset();
      return;
    }
    // Created only after LoadAnonId, because the uploader is handed anonId_ at construction and a
    // later change to the member would not reach it.
    sender_ = std::make_unique<QueueSender>(
        options_.databasePath, kService,
        std::make_unique<FacebookUploader>(options_.settings, options_.device, anonId_, options_.appVersion),
        options_.sender);
  }
  if (onInitComplete) onInitComplete();
}

bool FacebookClient::LoadAnonId() {
  // The service's own clients send "XZ" and a UUID for an install without a login.
  if (!RunOnce(db_->Prepare("INSERT OR IGNORE INTO client_state (key, value) VALUES ('fb_anon_id', ?)")
                   .Bind(1, "XZ" + RandomUuid())))
    return false;
  // Reads back what is stored instead of using the UUID just made: on later runs the insert is
  // ignored and the first id stays in force.
  SqliteStatement read = db_->Prepare("SELECT value FROM client_state WHERE key = 'fb_anon_id'");
  if (read.Step()) anonId_ = read.ColumnText(0);
  return read.Ok() && !anonId_.empty();
}

void FacebookClient::ActivateApp() {
  if (!IsInitialized()) return;
  const int64_t now = NowSeconds();
  const std::string sessionId = RandomUuid();
  const nlohmann::json event = {
      {"_eventName", "fb_mobile_activate_app"},
      {"_eventName_md5", "cb7f3b6cd294afce05ece615d43ea7b9"},
      {"_logTime", now},
      {"_session_id", sessionId},
      {"fb_mobile_launch_source", "Unclassified"},
  };
  // The insert and the trimming share one transaction, and the && chain stops at the first
  // failure, so Commit is reached only when both worked. Trimming keeps the highest ids: with a
  // limit of 1000 and 1001 rows, the row with the lowest id goes.
  SqliteTransaction transaction(*db_);
  const bool stored =
      transaction.Began() &&
      RunOnce(db_->Prepare("INSERT INTO pending_events (service, session_id, created_at, payload) VALUES (?, ?, ?, ?)")
                  .Bind(1, kService)
                  .Bind(2, sessionId)
                  .Bind(3, now)
                  .Bind(4, event.dump())) &&
      RunOnce(db_->Prepare("DELETE FROM pending_events WHERE service = ? AND id NOT IN "
                           "(SELECT id FROM pending_events WHERE service = ? ORDER BY id DESC LIMIT ?)")
                  .Bind(1, kService)
                  .Bind(2, kService)
                  .Bind(3, static_cast<int64_t>(options_.maxPendingEvents))) &&
      transaction.Commit();
  if (!stored) Log::Warning(kLogPrefix + "could not queue an app activation (" + db_->LastError() + ")");
  if (sender_) sender_->FlushSoon();
}

std::size_t FacebookClient::PendingCount() const {
  if (!db_) return 0;
  SqliteStatement count = db_->Prepare("SELECT COUNT(*) FROM pending_events WHERE service = ?");
  count.Bind(1, kService);
  return count.Step() ? static_cast<std::size_t>(count.ColumnInt64(0)) : 0;
}

void FacebookClient::Flush() {
  if (sender_) sender_->FlushSoon();
}

// sender_ and db_ stay in place, so IsInitialized remains true and PendingCount still works
// afterwards. The destructor comes through here as well.
void FacebookClient::Shutdown() {
  if (sender_) sender_->Stop(true);
}

}  // namespace engine::services
