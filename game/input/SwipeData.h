#pragma once

#include <glm/glm.hpp>

#include "game/input/SwipeDirection.h"

namespace game {

// One finished stroke as SwipeDetector publishes it. Positions are screen
// pixels; dir is always (0, 0) as published.
struct SwipeData {
  glm::vec2 StartPosition{0};
  glm::vec2 EndPosition{0};
  SwipeDirection Direction = SwipeDirection::None;
  glm::vec2 dir{0};
};

}  // namespace game
