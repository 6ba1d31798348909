/*
 * Stateless helpers for vectors and headings. Angle and Project return zero for near-zero input
 * instead of dividing by it, and the signs of the yaw functions match, so a direction, its yaw and
 * its orientation agree.
 */
#include "game/steering/SteeringMath.h"

#include <algorithm>
#include <cmath>

#include "engine/core/MathUtil.h"

namespace game::steering {

bool IsNonZero(const glm::vec3& v) { return glm::dot(v, v) >= 1e-10f; }

float Angle(const glm::vec3& from, const glm::vec3& to) {
  const float denominator = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
  if (denominator < 1e-15f) return 0;
  // Rounding can push the quotient just past 1, where acos gives NaN.
  const float cosine = std::clamp(glm::dot(from, to) / denominator, -1.0f, 1.0f);
  return std::acos(cosine) * kRadToDeg;
}

glm::vec3 Project(const glm::vec3& a, const glm::vec3& b) {
  const float squared = glm::dot(b, b);
  if (!IsNonZero(b)) return glm::vec3(0);
  return b * (glm::dot(a, b) / squared);
}

glm::vec3 ProjectOnPlane(const glm::vec3& a, const glm::vec3& n) { return a - Project(a, n); }

float YawOfDirection(const glm::vec3& direction) { return -std::atan2(direction.z, direction.x) * kRadToDeg; }

glm::vec3 HeadingOfOrientation(float radians) { return {std::cos(radians), 0, std::sin(-radians)}; }

glm::quat YawRotation(float yawDegrees) { return engine::math::EulerDegrees(0, yawDegrees, 0); }

float YawOf(const glm::quat& rotation) { return engine::math::ToEulerDegrees(rotation).y; }

float LerpAngle(float a, float b, float t) {
  // fmod keeps the sign of its dividend, hence the two corrections into (-180, 180]. From 350 to
  // 10, -340 becomes 20, so t = 0.5 gives 360: the result is not wrapped.
  float delta = std::fmod(b - a, 360.0f);
  if (delta < 0) delta += 360;
  if (delta > 180) delta -= 360;
  return a + delta * std::clamp(t, 0.0f, 1.0f);
}

}  // namespace game::steering
