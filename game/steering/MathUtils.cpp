/*
 * Limits an angle in degrees: 350 held to [-5, 5] gives 355.
 */
#include "game/steering/MathUtils.h"

#include <algorithm>

namespace game {

float MathUtils::ClampAngle(float angle, float from, float to) {
  if (angle > 180) return std::clamp(angle - 360, from, to) + 360;
  return std::clamp(angle, from, to);
}

}  // namespace game
