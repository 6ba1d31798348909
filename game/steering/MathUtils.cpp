#include "game/steering/MathUtils.h"

#include <algorithm>
#include <cmath>

namespace game {

float MathUtils::ClampAngle(float angle, float from, float to) {
  if (angle > 180) return std::clamp(angle - 360, from, to) + 360;
  return std::clamp(angle, from, to);
}

glm::vec3 MathUtils::CustomNormalize(const glm::vec3& v) {
  // The squares are summed in float and only the root is taken in double, so
  // that lengths match what the tuning data was made with bit for bit.
  const float squared = (v.x * v.x + v.y * v.y) + v.z * v.z;
  const float length = static_cast<float>(std::sqrt(static_cast<double>(squared)));
  if (length > 0.00001f) return {v.x / length, v.y / length, v.z / length};
  return glm::vec3(0);
}

}  // namespace game
