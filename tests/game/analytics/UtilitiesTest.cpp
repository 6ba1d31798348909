/*
 * Checks on which frames the rate limiter answers true by stepping the engine's frame counter by
 * hand.
 */
#include "game/analytics/Utilities.h"

#include <gtest/gtest.h>

#include "engine/core/Time.h"

namespace game {
namespace {

class UtilitiesTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Time::ResetForNewRun(); }
  // The frame counter is global, so it is reset afterwards too and later tests do not inherit
  // these frames.
  void TearDown() override { engine::Time::ResetForNewRun(); }

  static void StepFrame() {
    engine::Time::BeginFrame(1.0f / 60.0f);
    engine::Time::EndFrame();
  }
};

TEST_F(UtilitiesTest, RateLimiterIsTrueOnMultiplesOfTheFrameCount) {
  std::vector<int64_t> trueOn;
  for (int frame = 0; frame <= 12; ++frame) {
    ASSERT_EQ(engine::Time::FrameCount(), frame);
    if (Utilities::RateLimiter(5)) trueOn.push_back(frame);
    EXPECT_TRUE(Utilities::RateLimiter(1));
    // Advances last, so both calls above see the same frame number.
    StepFrame();
  }
  EXPECT_EQ(trueOn, (std::vector<int64_t>{0, 5, 10}));
}

}  // namespace
}  // namespace game
