#pragma once

#include <cstdint>

namespace game {

class Utilities {
 public:
  // True on frames whose number (engine::Time::FrameCount(), from 0) is a
  // multiple of framesToWait. framesToWait must be at least 1.
  static bool RateLimiter(uint32_t framesToWait);
};

}  // namespace game
