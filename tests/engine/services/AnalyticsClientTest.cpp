/*
 * Checks what AnalyticsClient stores in its SQLite queue, without starting a sender, so rows can
 * be read back exactly as queued. The fixture pins the clock and gives a test its own temporary
 * folder; OpenClient opens a client on the one database path there, and destroying and reopening
 * it stands for an app restart. Tests read raw rows through PendingEvents or progression payloads
 * alone through Payloads, and warnings through the log recorder. An event added before any session
 * starts one, which queues a user event first, and several expected counts depend on that extra
 * row.
 */
#include "engine/services/AnalyticsClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/WallClock.h"
#include "tests/support/TestSupport.h"

namespace engine::services {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;
using namespace std::chrono_literals;
using nlohmann::json;

// 14:07:09 UTC on 5 March 2024, built on sys_days so the local time zone plays no part.
const WallClock::TimePoint kNow = sys_days(2024y / March / 5) + 14h + 7min + 9s;
// kNow in Unix seconds, written out so that a wrong conversion in the client shows up: 1709596800
// for midnight + 50400 + 420 + 9.
constexpr int64_t kNowUnix = 1'709'647'629;

// Accepts version 4 UUIDs only: the third group starts with 4 and the fourth with 8, 9, a or b.
// regex_match needs the whole text to fit, so uppercase digits, braces or trailing characters
// fail.
bool IsLowercaseUuid(const std::string& text) {
  static const std::regex uuid("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  return std::regex_match(text, uuid);
}

// A client on a fresh database in a temporary folder, with the clock pinned
// and a known device.
class AnalyticsClientTest : public ::testing::Test {
 protected:
  void SetUp() override { WallClock::SetForTesting(kNow); }
  // The pinned time is static state; left in place it would carry over into later tests in the
  // same process.
  void TearDown() override { WallClock::SetForTesting(std::nullopt); }

  AnalyticsClientOptions Options(std::size_t maxPending = 10'000) const {
    AnalyticsClientOptions options;
    options.databasePath = DatabasePath();
    options.build = "0.1.0";
    options.device = {.device = "Pixel 7", .manufacturer = "google", .platform = "android", .osVersion = "android 14"};
    options.maxPendingEvents = maxPending;
    return options;
  }

  // Uses EXPECT because the ASSERT macros cannot be used in a function that returns a value. A
  // null client is reported here and still handed back.
  std::unique_ptr<AnalyticsClient> OpenClient(std::size_t maxPending = 10'000) {
    auto client = AnalyticsClient::Open(Options(maxPending));
    EXPECT_NE(client, nullptr);
    return client;
  }

  fs::path DatabasePath() const { return dir_.Path() / "analytics.db"; }

  // The queued progression events; the session events around them are
  // tested on their own.
  static std::vector<json> Payloads(const AnalyticsClient& client) {
    std::vector<json> payloads;
    // Rows come back in queue order, oldest first, and the tests that compare by index rely on it.
    for (const PendingEvent& e : client.PendingEvents(1000))
      if (json event = json::parse(e.payload); event["category"] == "progression") payloads.push_back(event);
    return payloads;
  }

  testing_support::TempDir dir_;
  LogRecorder log_;
};

TEST_F(AnalyticsClientTest, QueuesAProgressionEventWithTheDefaultAnnotations) {
  auto client = OpenClient();
  client->StartSession();

  ASSERT_TRUE(client->AddProgressionEvent(ProgressionStatus::Start, "0.1.0", std::nullopt, std::nullopt, 3));

  std::vector<PendingEvent> rows = client->PendingEvents(10);
  // StartSession queues a user event ahead of the progression event. It is checked and then
  // erased, so rows[0] below is the progression.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(json::parse(rows[0].payload)["category"], "user");
  rows.erase(rows.begin());
  EXPECT_EQ(rows[0].service, "gameanalytics");
  EXPECT_EQ(rows[0].sessionId, client->SessionId());
  EXPECT_EQ(rows[0].createdAt, kNowUnix);
  EXPECT_EQ(rows[0].attempts, 0);
  EXPECT_EQ(rows[0].batchId, std::nullopt);
  const json expected = {
      {"category", "progression"}, {"event_id", "Start:0.1.0"}, {"score", 3},
      {"v", 2}, {"user_id", client->UserId()}, {"client_ts", kNowUnix}, {"sdk_version", "rest api v2"},
      {"device", "Pixel 7"}, {"manufacturer", "google"}, {"platform", "android"}, {"os_version", "android 14"},
      {"session_id", client->SessionId()}, {"session_num", 1}, {"build", "0.1.0"},
  };
  // The whole object is compared, so an unexpected extra field fails as well; this also shows that
  // a Start carries no attempt_num.
  EXPECT_EQ(json::parse(rows[0].payload), expected);
  EXPECT_TRUE(IsLowercaseUuid(client->UserId())) << client->UserId();
  EXPECT_TRUE(IsLowercaseUuid(client->SessionId())) << client->SessionId();
}

// Starts since the last Complete of the same tiers go out as attempt_num on
// Fail and Complete, and the count survives a restart.
TEST_F(AnalyticsClientTest, CountsAttemptsPerProgressionUntilComplete) {
  using enum ProgressionStatus;
  // Trace for w1: two Starts make the Fail after the reopen and the Complete after it both send 2.
  // That Complete resets the count, so the next Complete, with no Start before it, sends 1 and not
  // 0. w2 counts separately, so its one Start gives 1. A Fail neither raises nor resets a count.
  const struct {
    ProgressionStatus status;
    std::string_view tier;
    bool reopenBefore;
    std::optional<int64_t> attemptNum;
  } script[] = {
      {Start, "w1", false, std::nullopt}, {Fail, "w1", false, 1},    {Start, "w1", false, std::nullopt},
      {Start, "w2", false, std::nullopt}, {Fail, "w1", true, 2},     {Complete, "w1", false, 2},
      {Fail, "w2", false, 1},             {Complete, "w1", false, 1}, {Start, "w1", false, std::nullopt},
      {Complete, "w1", true, 1},
  };
  auto client = OpenClient();
  for (const auto& step : script) {
    if (step.reopenBefore) {
      // Assigning directly would open the new client while the old one still held the file.
      // Resetting first makes this a true restart, so the count can only come from the database.
      client.reset();
      client = OpenClient();
    }
    ASSERT_TRUE(client->AddProgressionEvent(step.status, step.tier));
  }
  const std::vector<json> payloads = Payloads(*client);
  // Payloads and steps are matched by index below, so the sizes must agree first.
  ASSERT_EQ(payloads.size(), std::size(script));
  for (std::size_t i = 0; i < payloads.size(); ++i) {
    SCOPED_TRACE(payloads[i].dump());
    const std::optional<int64_t> sent =
        payloads[i].contains("attempt_num") ? std::optional<int64_t>(payloads[i]["attempt_num"]) : std::nullopt;
    // Comparing optionals covers absence too: on a Start the field must be missing, not zero.
    EXPECT_EQ(sent, script[i].attemptNum);
    EXPECT_FALSE(payloads[i].contains("score"));
  }
}

TEST_F(AnalyticsClientTest, RejectsInvalidIdsWithAWarningAndStoresNothing) {
  auto client = OpenClient();
  EXPECT_FALSE(client->AddProgressionEvent(ProgressionStatus::Start, "bad:tier"));
  EXPECT_FALSE(client->AddProgressionEvent(ProgressionStatus::Fail, "w1", std::nullopt, "level1"));
  EXPECT_FALSE(client->AddProgressionEvent(ProgressionStatus::Complete, ""));

  // Zero rows means not even a user event: a rejected call must not start a session either.
  EXPECT_EQ(client->PendingCount(), 0u);
  EXPECT_EQ(log_.StartingWith("Analytics: progression event rejected: ").size(), 3u);
  EXPECT_TRUE(log_.Contains("Analytics: progression event rejected: progression03 given without progression02"));
}

TEST_F(AnalyticsClientTest, UserIdStaysAndSessionsCountAcrossRestarts) {
  std::string userId;
  std::set<std::string> sessionIds;
  for (int run = 1; run <= 3; ++run) {
    // Destroyed at the end of each pass, so the next pass is a restart on the same file.
    auto client = OpenClient();
    client->StartSession();
    EXPECT_EQ(client->SessionNum(), run);
    // The clock stands still across the runs, so the ids have to differ without help from the
    // time.
    sessionIds.insert(client->SessionId());
    if (run == 1) userId = client->UserId();
    EXPECT_EQ(client->UserId(), userId);
  }
  EXPECT_EQ(sessionIds.size(), 3u);
}

TEST_F(AnalyticsClientTest, AnEventBeforeAnySessionStartsOne) {
  auto client = OpenClient();
  EXPECT_TRUE(client->SessionId().empty());

  ASSERT_TRUE(client->AddProgressionEvent(ProgressionStatus::Start, "w1"));

  EXPECT_FALSE(client->SessionId().empty());
  EXPECT_EQ(Payloads(*client).at(0)["session_num"], 1);
}

TEST_F(AnalyticsClientTest, EventsSurviveARestartInAWriteAheadLog) {
  auto client = OpenClient();
  ASSERT_TRUE(client->AddProgressionEvent(ProgressionStatus::Start, "w1", "l1", "s1", 7));
  // Checked while the client is open, because SQLite normally removes the -wal file when the last
  // connection closes.
  EXPECT_TRUE(fs::exists(dir_.Path() / "analytics.db-wal"));
  client.reset();

  client = OpenClient();
  const std::vector<json> payloads = Payloads(*client);
  ASSERT_EQ(payloads.size(), 1u);
  EXPECT_EQ(payloads[0]["event_id"], "Start:w1:l1:s1");
  EXPECT_EQ(payloads[0]["score"], 7);
}

TEST_F(AnalyticsClientTest, AFullQueueDropsTheOldestAndWarnsOnce) {
  auto client = OpenClient(3);
  // The first call also queues a user event, so six rows go into a queue of three: the user event
  // and scores 1 and 2 are dropped, and 3, 4 and 5 stay.
  for (int32_t score = 1; score <= 5; ++score)
    ASSERT_TRUE(client->AddProgressionEvent(ProgressionStatus::Start, "w1", std::nullopt, std::nullopt, score));

  std::vector<int> scores;
  for (const json& payload : Payloads(*client)) scores.push_back(payload["score"]);
  EXPECT_EQ(scores, (std::vector<int>{3, 4, 5}));
  EXPECT_EQ(log_.StartingWith("Analytics: Database too large").size(), 1u);
}

TEST_F(AnalyticsClientTest, TheQueueIsBoundedInBytesToo) {
  AnalyticsClientOptions options = Options();
  // The row limit stays at 10,000, above the 1001 rows offered here, so only the byte limit can
  // cause drops.
  options.maxPendingBytes = 64 * 1024;  // a few hundred events
  auto client = AnalyticsClient::Open(options);
  ASSERT_NE(client, nullptr);
  for (int32_t score = 1; score <= 1000; ++score)
    ASSERT_TRUE(client->AddProgressionEvent(ProgressionStatus::Start, "w1", std::nullopt, std::nullopt, score));

  std::size_t bytes = 0;
  for (const PendingEvent& e : client->PendingEvents(1000)) bytes += e.payload.size();
  EXPECT_LE(bytes, 64u * 1024);
  // The lower bound, 16384 bytes, catches trimming that throws away far more than the excess.
  EXPECT_GT(bytes, 16u * 1024) << "not emptied";
  EXPECT_EQ(Payloads(*client).back()["score"], 1000) << "the newest are kept";
  EXPECT_EQ(log_.StartingWith("Analytics: Database too large").size(), 1u);
}

// A run killed mid-session leaves it open; the next open closes it with
// the length up to its last event.
TEST_F(AnalyticsClientTest, ASessionCutShortIsEndedOnTheNextOpen) {
  std::string killedSession;
  {
    auto client = OpenClient();
    client->StartSession();
    killedSession = client->SessionId();
    // The session began at kNow, so an event 95 seconds later gives the length of 95 expected
    // below.
    WallClock::SetForTesting(kNow + std::chrono::seconds(95));
    ASSERT_TRUE(client->AddProgressionEvent(ProgressionStatus::Start, "w1"));
  }
  auto client = OpenClient();
  const std::vector<PendingEvent> rows = client->PendingEvents(10);
  // The user event, the progression event and the session_end written by the open. This client
  // starts no session, so no second user event joins them.
  ASSERT_EQ(rows.size(), 3u);
  const json end = json::parse(rows[2].payload);
  EXPECT_EQ(end["category"], "session_end");
  EXPECT_EQ(end["session_id"], killedSession);
  EXPECT_EQ(end["length"], 95);

  client.reset();
  EXPECT_EQ(OpenClient()->PendingEvents(10).size(), 3u) << "closed once, not on every open";
}

TEST_F(AnalyticsClientTest, AFileThatIsNotADatabaseIsMovedAsideAndReplaced) {
  // The stream is a temporary, closed at the end of the statement, so all 4096 bytes are on disk
  // before the client opens the file.
  std::ofstream(DatabasePath()) << std::string(4096, 'x');

  auto client = OpenClient();

  ASSERT_NE(client, nullptr);
  EXPECT_TRUE(fs::exists(dir_.Path() / "analytics.db.corrupt"));
  EXPECT_EQ(log_.StartingWith("Analytics: analytics.db is not a usable database").size(), 1u);
  // The replacement has to be a working queue, not just an open file.
  EXPECT_TRUE(client->AddProgressionEvent(ProgressionStatus::Start, "w1"));
  EXPECT_EQ(Payloads(*client).size(), 1u);
}

TEST_F(AnalyticsClientTest, NoClientWhenTheDatabaseCannotBeCreated) {
  AnalyticsClientOptions options = Options();
  // The parent folder does not exist and Open does not create it; the result is null and one log
  // line.
  options.databasePath = dir_.Path() / "missing" / "analytics.db";

  EXPECT_EQ(AnalyticsClient::Open(options), nullptr);
  EXPECT_EQ(log_.StartingWith("Analytics: cannot open analytics.db (").size(), 1u);
}

}  // namespace
}  // namespace engine::services
