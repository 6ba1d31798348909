#include "game/analytics/Utilities.h"

#include <cassert>

#include "engine/core/Time.h"

namespace game {

bool Utilities::RateLimiter(uint32_t framesToWait) {
  assert(framesToWait >= 1 && "Utilities::RateLimiter needs framesToWait of at least 1");
  // Release builds drop the assert; a zero must still not divide.
  return framesToWait != 0 && engine::Time::FrameCount() % framesToWait == 0;
}

}  // namespace game
