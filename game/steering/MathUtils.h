#pragma once

#include <glm/glm.hpp>

namespace game {

// The two numeric routines every steering behaviour uses.
class MathUtils {
 public:
  // Clamps an angle in degrees to [from, to], treating angles above 180 as
  // their negative equivalents (350 reads as -10) and giving the result back
  // in the same form. An angle of exactly 180 is not wrapped.
  static float ClampAngle(float angle, float from, float to);

  // The unit vector along v, or zero when |v| is at most 0.00001.
  static glm::vec3 CustomNormalize(const glm::vec3& v);
};

}  // namespace game
