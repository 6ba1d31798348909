/*
 * These tests pin down the engine's wall clock: an overridable current time, conversion to and
 * from 64-bit file times, whole-day differences and ISO text. Most of them check fixed moments
 * around 5 March 2024 or the 1970 epoch, so their answers do not depend on when they run. The
 * override is shared static state, so the fixture clears it after each test.
 */
#include "engine/core/WallClock.h"

#include <gtest/gtest.h>

#include <limits>

namespace engine {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

constexpr sys_days kMarch5th2024 = 2024y / March / 5;

class WallClockTest : public ::testing::Test {
 protected:
  void TearDown() override { WallClock::SetForTesting(std::nullopt); }
};

TEST_F(WallClockTest, PinnedMomentReplacesTheSystemClockUntilCleared) {
  const WallClock::TimePoint pinned = kMarch5th2024 + 14h;
  WallClock::SetForTesting(pinned);
  EXPECT_EQ(WallClock::UtcNow(), pinned);

  WallClock::SetForTesting(std::nullopt);
  const auto now = system_clock::now();
  // The two clocks are read one after the other and can never match exactly, so a gap of up to 5 s
  // is accepted.
  EXPECT_LT(abs(WallClock::UtcNow() - now), 5s);
}

TEST_F(WallClockTest, FileTimesCountHundredNanosecondTicksFrom1601) {
  // One tick is 100 ns, so the extra 1us in the last row adds exactly 10 to midnight's
  // 133'540'704'000'000'000.
  const struct {
    WallClock::TimePoint moment;
    int64_t fileTime;
  } cases[] = {
      {sys_days(1970y / January / 1), 116'444'736'000'000'000},
      {kMarch5th2024 + 14h + 7min + 9s, 133'541'212'290'000'000},
      {kMarch5th2024 + 1us, 133'540'704'000'000'010},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fileTime);
    EXPECT_EQ(WallClock::ToFileTime(c.moment), c.fileTime);
    EXPECT_EQ(WallClock::FromFileTime(c.fileTime), c.moment);
  }
}

TEST_F(WallClockTest, FileTimesBeyondTheClockRangeClampWithoutOverflow) {
  using Limits = std::numeric_limits<int64_t>;
  // Zero is the start of 1601, yet it must clamp too: signed 64-bit nanoseconds around 1970 reach
  // back only to 1677.
  for (int64_t fileTime : {Limits::min(), int64_t{-1}, int64_t{0}, Limits::max()}) {
    SCOPED_TRACE(fileTime);
    const WallClock::TimePoint moment = WallClock::FromFileTime(fileTime);
    const bool low = fileTime < 116'444'736'000'000'000;
    EXPECT_EQ(moment, low ? WallClock::TimePoint::min() : WallClock::TimePoint::max());
    EXPECT_FALSE(WallClock::FormatIso(moment).empty());
  }
}

// Flooring would turn -24h + 1us into -1; truncation gives 0, just as 24h - 1us does.
TEST_F(WallClockTest, WholeDaysTruncateTowardZero) {
  const WallClock::TimePoint start = kMarch5th2024 + 14h;
  const struct {
    WallClock::TimePoint::duration later;
    int64_t days;
  } cases[] = {
      {0s, 0}, {24h - 1us, 0}, {24h, 1}, {36h, 1}, {-36h, -1}, {-24h + 1us, 0}, {days(400), 400},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.later.count());
    EXPECT_EQ(WallClock::WholeDaysBetween(start, start + c.later), c.days);
  }
  // Clamped moments from absurd file times still give an answer.
  EXPECT_GT(WallClock::WholeDaysBetween(WallClock::TimePoint::min(), WallClock::TimePoint::max()), 200'000);
}

TEST_F(WallClockTest, FormatsUtcDateAndTimeWithSecondsRoundedDown) {
  EXPECT_EQ(WallClock::FormatIso(kMarch5th2024 + 14h + 7min + 9s + 999ms), "2024-03-05T14:07:09");
  EXPECT_EQ(WallClock::FormatIso(sys_days(1970y / January / 1)), "1970-01-01T00:00:00");
  // This moment is half a second before the epoch, so truncating toward zero would print
  // 1970-01-01T00:00:00; only rounding down gives 23:59:59.
  EXPECT_EQ(WallClock::FormatIso(sys_days(1969y / December / 31) + 23h + 59min + 59s + 500ms),
            "1969-12-31T23:59:59");
}

}  // namespace
}  // namespace engine
