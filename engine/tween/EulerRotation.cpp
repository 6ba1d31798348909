#include "engine/tween/EulerRotation.h"

#include <cmath>

namespace engine::tween {

glm::quat QuatFromEulerDegrees(const glm::vec3& degrees) {
  const glm::vec3 radians = glm::radians(degrees);
  const glm::quat yaw = glm::angleAxis(radians.y, glm::vec3(0.0f, 1.0f, 0.0f));
  const glm::quat pitch = glm::angleAxis(radians.x, glm::vec3(1.0f, 0.0f, 0.0f));
  const glm::quat roll = glm::angleAxis(radians.z, glm::vec3(0.0f, 0.0f, 1.0f));
  return yaw * pitch * roll;
}

glm::quat SlerpShortest(const glm::quat& a, const glm::quat& b, float t) {
  glm::quat to = b;
  float cosAngle = glm::dot(a, b);
  if (cosAngle < 0.0f) {
    to = -b;
    cosAngle = -cosAngle;
  }
  // Nearly the same rotation: the sine below would vanish, and a normalised
  // straight blend is indistinguishable from the arc.
  if (cosAngle > 0.9995f) return glm::normalize(a + (to - a) * t);
  const float angle = std::acos(cosAngle);
  const float sinAngle = std::sin(angle);
  const float wa = std::sin((1.0f - t) * angle) / sinAngle;
  const float wb = std::sin(t * angle) / sinAngle;
  return glm::normalize(a * wa + to * wb);
}

}  // namespace engine::tween
