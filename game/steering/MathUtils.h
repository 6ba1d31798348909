#pragma once

#include <cmath>

#include <glm/glm.hpp>

namespace game {

// The two numeric routines every steering behaviour uses.
class MathUtils {
 public:
  // Clamps an angle in degrees to [from, to], treating angles above 180 as
  // their negative equivalents (350 reads as -10) and giving the result back
  // in the same form. An angle of exactly 180 is not wrapped.
  static float ClampAngle(float angle, float from, float to);

  // The unit vector along v, or zero when |v| is at most 0.00001. Inline:
  // every behaviour calls it several times a step per unit.
  static glm::vec3 CustomNormalize(const glm::vec3& v) {
    // The squares are summed in float and only the root is taken in double,
    // so that lengths match what the tuning data was made with bit for bit.
    const float squared = (v.x * v.x + v.y * v.y) + v.z * v.z;
    const float length = static_cast<float>(std::sqrt(static_cast<double>(squared)));
    if (length > 0.00001f) return {v.x / length, v.y / length, v.z / length};
    return glm::vec3(0);
  }
};

}  // namespace game
