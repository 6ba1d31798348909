/*
 * Checks the shared analytics entry point without a client, where events are dropped behind one
 * log line, and with one installed, where they queue up until the client is taken out again.
 */
#include "engine/services/Analytics.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/support/TestSupport.h"

namespace engine::services {
namespace {

class AnalyticsTest : public ::testing::Test {
 protected:
  // Runs before dir_ and log_ are destroyed. Dropping the returned pointer destroys a client still
  // installed, so none carries over into the next test.
  void TearDown() override { Analytics::Uninstall(); }

  testing_support::TempDir dir_;
  LogRecorder log_;
};

TEST_F(AnalyticsTest, WithoutAClientEventsAreDroppedWithOneInfoLine) {
  Analytics::Uninstall();
  ASSERT_EQ(Analytics::Instance(), nullptr);

  Analytics::AddProgressionEvent(ProgressionStatus::Start, "0.1.0", std::nullopt, std::nullopt, 1);
  Analytics::AddProgressionEvent(ProgressionStatus::Fail, "0.1.0", std::nullopt, std::nullopt, 1);

  EXPECT_EQ(log_.Lines(), std::vector<std::string>{"Analytics: no client open; progression events are dropped"});
}

TEST_F(AnalyticsTest, TheInstalledClientReceivesTheEvents) {
  AnalyticsClientOptions options;
  options.databasePath = dir_.Path() / "analytics.db";
  Analytics::Install(AnalyticsClient::Open(options));
  ASSERT_NE(Analytics::Instance(), nullptr);

  Analytics::AddProgressionEvent(ProgressionStatus::Complete, "0.1.0", std::nullopt, std::nullopt, 2);

  // The session's start and the event.
  EXPECT_EQ(Analytics::Instance()->PendingCount(), 2u);
  // Uninstall hands over ownership, so the queue can still be counted after Instance() has become
  // null.
  std::unique_ptr<AnalyticsClient> client = Analytics::Uninstall();
  EXPECT_EQ(Analytics::Instance(), nullptr);
  EXPECT_EQ(client->PendingCount(), 2u);
}

}  // namespace
}  // namespace engine::services
