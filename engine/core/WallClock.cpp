#include "engine/core/WallClock.h"

#include <cstdio>
#include <limits>
#include <mutex>
#include <ratio>

#include "engine/core/EngineContext.h"

namespace engine {
namespace {

using Clock = std::chrono::system_clock;
using Duration = Clock::duration;
using FileTicks = WallClock::FileTicks;

// 1601-01-01 to 1970-01-01 in file-time ticks.
constexpr int64_t kUnixEpochFileTime = 116'444'736'000'000'000;
constexpr int64_t kMaxInt64 = std::numeric_limits<int64_t>::max();
constexpr int64_t kMinInt64 = std::numeric_limits<int64_t>::min();

struct PinnedClock {
  std::mutex mutex;
  std::optional<WallClock::TimePoint> moment;
};

PinnedClock& Pinned() { return EngineContext::Current().Get<PinnedClock>(); }

// Ticks since the Unix epoch as a clock duration, clamped to its range. The
// system clock counts nanoseconds with libstdc++ and microseconds with
// libc++, so the conversion multiplies in one case and divides in the other.
Duration UnixTicksToDuration(int64_t ticks) {
  using Ratio = std::ratio_divide<FileTicks::period, Duration::period>;
  if constexpr (Ratio::den == 1) {
    constexpr int64_t factor = Ratio::num;
    if (ticks > Duration::max().count() / factor) return Duration::max();
    if (ticks < Duration::min().count() / factor) return Duration::min();
    return Duration(ticks * factor);
  } else {
    return std::chrono::floor<Duration>(FileTicks(ticks));
  }
}

int64_t DurationToUnixTicks(Duration since) {
  using Ratio = std::ratio_divide<Duration::period, FileTicks::period>;
  if constexpr (Ratio::den == 1) {
    constexpr int64_t factor = Ratio::num;
    if (since.count() > kMaxInt64 / factor) return kMaxInt64;
    if (since.count() < kMinInt64 / factor) return kMinInt64;
    return since.count() * factor;
  } else {
    return std::chrono::floor<FileTicks>(since).count();
  }
}

}  // namespace

WallClock::TimePoint WallClock::UtcNow() {
  PinnedClock& pinned = Pinned();
  std::lock_guard lock(pinned.mutex);
  return pinned.moment ? *pinned.moment : Clock::now();
}

void WallClock::SetForTesting(std::optional<TimePoint> moment) {
  PinnedClock& pinned = Pinned();
  std::lock_guard lock(pinned.mutex);
  pinned.moment = moment;
}

int64_t WallClock::ToFileTime(TimePoint moment) {
  const int64_t unixTicks = DurationToUnixTicks(moment.time_since_epoch());
  if (unixTicks > kMaxInt64 - kUnixEpochFileTime) return kMaxInt64;
  return unixTicks + kUnixEpochFileTime;
}

WallClock::TimePoint WallClock::FromFileTime(int64_t fileTime) {
  if (fileTime < kMinInt64 + kUnixEpochFileTime) return TimePoint(Duration::min());
  return TimePoint(UnixTicksToDuration(fileTime - kUnixEpochFileTime));
}

int64_t WallClock::WholeDaysBetween(TimePoint from, TimePoint to) {
  int64_t difference = 0;
  if (!__builtin_sub_overflow(to.time_since_epoch().count(), from.time_since_epoch().count(), &difference))
    return std::chrono::duration_cast<std::chrono::days>(Duration(difference)).count();
  // Only moments near the clamped limits get here; whole seconds cannot
  // overflow and are exact enough that far out.
  using std::chrono::floor;
  using std::chrono::seconds;
  return (floor<seconds>(to) - floor<seconds>(from)).count() / 86'400;
}

std::string WallClock::FormatIso(TimePoint moment) {
  // Whole seconds first: day arithmetic in the clock's own unit can overflow
  // near the limits FromFileTime clamps to.
  const auto second = std::chrono::floor<std::chrono::seconds>(moment);
  const auto day = std::chrono::floor<std::chrono::days>(second);
  const std::chrono::year_month_day date{day};
  const std::chrono::hh_mm_ss time{second - day};
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()));
  return text;
}

}  // namespace engine
