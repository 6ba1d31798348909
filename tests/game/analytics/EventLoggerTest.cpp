/*
 * Pins the exact line each report writes to the log and which reports also reach the analytics
 * queue. The fixture fixes the clock and the application version, because the expected day counts
 * and event ids depend on them, and installs a client on a temporary database. A test then makes a
 * report and compares the recorded lines and the queued events. Clock, version and client are
 * global, so teardown puts the version back, lifts the clock override and uninstalls the client.
 */
#include "game/analytics/EventLogger.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/WallClock.h"
#include "engine/services/Analytics.h"
#include "tests/support/TestSupport.h"

namespace game {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;
using engine::WallClock;
using engine::services::Analytics;
using engine::services::AnalyticsClient;
using engine::services::AnalyticsClientOptions;
using nlohmann::json;

const WallClock::TimePoint kNow = sys_days(2024y / March / 5) + 14h + 7min + 9s;

// A real analytics client on a temporary database stands in for the service:
// what a report sends is what lands in its queue.
class EventLoggerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Kept so that TearDown can restore it for tests that run later in the same process.
    previousVersion_ = engine::Application::Version();
    engine::Application::SetVersion("1.4.2");
    WallClock::SetForTesting(kNow);
    AnalyticsClientOptions options;
    options.databasePath = dir_.Path() / "analytics.db";
    Analytics::Install(AnalyticsClient::Open(options));
    ASSERT_NE(Analytics::Instance(), nullptr);
    // Drops whatever opening the client logged, so that tests can compare the whole log.
    log_.Clear();
  }

  void TearDown() override {
    Analytics::Uninstall();
    WallClock::SetForTesting(std::nullopt);
    engine::Application::SetVersion(previousVersion_);
  }

  // Reading leaves the events in the queue, so the result grows over a test. The filter is needed
  // because the queue also takes other categories, such as the "user" event that opens a session.
  std::vector<json> Sent() const {
    std::vector<json> events;
    for (const auto& row : Analytics::Instance()->PendingEvents(100))
      if (json event = json::parse(row.payload); event["category"] == "progression") events.push_back(event);
    return events;
  }

  testing_support::TempDir dir_;
  engine::LogRecorder log_;
  std::string previousVersion_;
};

TEST_F(EventLoggerTest, EachReportWritesItsLineAndOnlyLevelProgressIsSent) {
  const struct {
    std::function<void()> report;
    std::string line;
    std::string eventId;  // empty: nothing sent
    // Holds the level for reports that are sent; in rows with an empty eventId it is not looked
    // at.
    int score;
  } cases[] = {
      {[] { EventLogger::LogLevelStart(3); }, "EventLogger.level_start=3", "Start:1.4.2", 3},
      {[] { EventLogger::LogLevelFail(2, "PlayerDie"); }, "EventLogger.level_fail=2; reason=PlayerDie",
       "Fail:1.4.2", 2},
      {[] { EventLogger::LogLevelComplete(4); }, "EventLogger.level_complete=4", "Complete:1.4.2", 4},
      {[] { EventLogger::LogLevelRestart(2); }, "EventLogger.level_restart=2", "", 0},
      {[] { EventLogger::LogLastFinishedLevel(4); }, "EventLogger.last_level=4", "", 0},
      {[] { EventLogger::LogSessionCount(7); }, "EventLogger.session_count=7", "", 0},
      {[] { EventLogger::LogGameStarted(7); }, "EventLogger.game_start=7", "", 0},
      {[] { EventLogger::LogRegistrationDate("2024-03-05T14:07:09"); }, "EventLogger.reg_day=2024-03-05T14:07:09",
       "", 0},
      {[] { EventLogger::LogMainMenuVisit(); }, "EventLogger.main_menu", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // The log is cleared for each case but the queue is not, so sending is judged by growth: the
    // third case goes from two events to three, and the later ones stay at three.
    const std::size_t sentBefore = Sent().size();
    log_.Clear();

    c.report();

    EXPECT_EQ(log_.Lines(), std::vector<std::string>{c.line});
    const std::vector<json> sent = Sent();
    // Fatal on a mismatch, because back() below needs at least one event.
    ASSERT_EQ(sent.size(), sentBefore + (c.eventId.empty() ? 0 : 1));
    if (c.eventId.empty()) continue;
    EXPECT_EQ(sent.back()["category"], "progression");
    EXPECT_EQ(sent.back()["event_id"], c.eventId);
    EXPECT_EQ(sent.back()["score"], c.score);
  }
}

TEST_F(EventLoggerTest, DaysAfterRegistrationAreWholeDaysToNow) {
  // Part days are cut towards zero: 36 hours give 1, one second short of 24 hours gives 0, and 36
  // hours in the future give -1, where rounding down would give -2.
  const struct {
    WallClock::TimePoint::duration ago;
    std::string line;
  } cases[] = {
      {36h, "EventLogger.days_after_reg=1"},
      {0s, "EventLogger.days_after_reg=0"},
      {24h - 1s, "EventLogger.days_after_reg=0"},
      {days(400), "EventLogger.days_after_reg=400"},
      {-36h, "EventLogger.days_after_reg=-1"},  // a clock set back since registering
  };
  for (const auto& c : cases) {
    log_.Clear();
    EventLogger::LogDaysAfterRegistration(kNow - c.ago);
    EXPECT_EQ(log_.Lines(), std::vector<std::string>{c.line});
  }
  log_.Clear();
  // The large number is kNow as a file time, counted in units of 100 ns, 10,000,000 to the second.
  // Taking off 36 hours must again give 1; the LL keeps the product, about 1.3 trillion, from
  // overflowing an int.
  EventLogger::LogDaysAfterRegistration(WallClock::FromFileTime(133'541'212'290'000'000 - 36LL * 3600 * 10'000'000));
  EXPECT_EQ(log_.Lines(), std::vector<std::string>{"EventLogger.days_after_reg=1"});
}

TEST_F(EventLoggerTest, WithoutAnAnalyticsClientTheLinesStillGetWritten) {
  Analytics::Uninstall();

  EventLogger::LogLevelStart(1);
  EventLogger::LogLevelComplete(2);

  EXPECT_EQ(log_.StartingWith("EventLogger."),
            (std::vector<std::string>{"EventLogger.level_start=1", "EventLogger.level_complete=2"}));
  // Two reports share one note, hence three lines and not four.
  EXPECT_EQ(log_.Lines().size(), 3u);  // plus one note that events are dropped
}

TEST_F(EventLoggerTest, LogEvent1DoesNothing) {
  EventLogger::LogEvent1("tutorial_done", {{"step", 3}, {"name", std::string("swipe")}},
                         EventLogger::Analytics::All);
  EXPECT_TRUE(log_.Lines().empty());
  EXPECT_TRUE(Sent().empty());
}

TEST(EventLoggerAnalytics, TargetsAreBitFlagsAndAllIsEveryTarget) {
  using A = EventLogger::Analytics;
  EXPECT_EQ(static_cast<int32_t>(A::Flurry), 1);
  EXPECT_EQ(static_cast<int32_t>(A::Facebook), 4);
  EXPECT_EQ(static_cast<int32_t>(A::Firebase), 8);
  EXPECT_EQ(static_cast<int32_t>(A::Brevantis), 16);
  EXPECT_EQ(static_cast<int32_t>(A::GameAnalytics), 32);
  // The sum is 1 + 4 + 8 + 16 + 32 = 61; the bit worth 2 belongs to none of these targets, so All
  // is not 63.
  EXPECT_EQ(A::Flurry | A::Facebook | A::Firebase | A::Brevantis | A::GameAnalytics, A::All);
}

}  // namespace
}  // namespace game
