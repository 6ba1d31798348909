#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace engine {

// The game's source of the current UTC date and time, separate from game time
// (engine::Time), which stops with the time scale. Tests pin it.
class WallClock {
 public:
  using TimePoint = std::chrono::system_clock::time_point;
  // One tick of a file time: 100 ns.
  using FileTicks = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;

  // Now in UTC, or the pinned moment while one is set. Thread-safe.
  static TimePoint UtcNow();
  // Pins UtcNow() to moment; none returns to the system clock.
  static void SetForTesting(std::optional<TimePoint> moment);

  // A UTC file time: 100 ns ticks since 1601-01-01 00:00 UTC. Moments before
  // a tick are rounded down.
  static int64_t ToFileTime(TimePoint moment);
  // The inverse of ToFileTime. File times outside what a TimePoint holds
  // (about 1678 to 2262 with nanosecond clocks) are clamped to its limits, so
  // any value read from a file converts without overflow.
  static TimePoint FromFileTime(int64_t fileTime);

  // Whole days from from to to, truncated toward zero: 36 hours is 1, minus
  // 36 hours is -1.
  static int64_t WholeDaysBetween(TimePoint from, TimePoint to);

  // "yyyy-MM-ddTHH:mm:ss" in UTC, seconds rounded down, e.g. "2024-03-05T14:07:09".
  static std::string FormatIso(TimePoint moment);
};

}  // namespace engine
