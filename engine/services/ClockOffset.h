#pragma once

#include <atomic>
#include <cstdint>

namespace engine::services {

// Seconds to add to the device's clock to get the analytics service's,
// learned from each session's init answer on the sender thread and read by
// the game's thread when it stamps an event. Small differences count as
// none, so a well-set clock is never nudged.
class ClockOffset {
 public:
  static constexpr int64_t kIgnoredBelowSeconds = 10;

  // From the service's time and ours when its answer came.
  void Learn(int64_t serverSeconds, int64_t localSeconds) {
    const int64_t offset = serverSeconds - localSeconds;
    seconds_ = (offset > -kIgnoredBelowSeconds && offset < kIgnoredBelowSeconds) ? 0 : offset;
  }
  // The last good offset; 0 before any init answered.
  int64_t Seconds() const { return seconds_; }

 private:
  std::atomic<int64_t> seconds_{0};
};

}  // namespace engine::services
