#include "game/steering/SteeringMath.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "engine/core/MathUtil.h"

namespace game::steering {

bool IsNonZero(const glm::vec3& v) { return glm::dot(v, v) >= 1e-10f; }

namespace {

float DegreesOfCosine(float cosine) { return std::acos(cosine) * kRadToDeg; }

// Floats in order as integers, both zeros at 0, for a bisection over them.
int32_t OrderOf(float f) {
  const auto bits = std::bit_cast<int32_t>(f);
  return bits >= 0 ? bits : std::numeric_limits<int32_t>::min() - bits;
}
float FloatOfOrder(int32_t order) {
  return std::bit_cast<float>(order >= 0 ? order : std::numeric_limits<int32_t>::min() - order);
}

}  // namespace

float Angle(const glm::vec3& from, const glm::vec3& to) {
  const std::optional<float> cosine = AngleCosine(from, to);
  return cosine ? DegreesOfCosine(*cosine) : 0;
}

AngleBound::AngleBound(float degrees, Kind kind) : degrees_(degrees), kind_(kind) {
  const auto passes = [&](float angle) { return kind == kAbove ? angle > degrees : angle >= degrees; };
  whenDegenerate_ = passes(0);
  // The angle falls as the cosine rises: find the first cosine whose angle
  // fails, all below it pass.
  if (passes(DegreesOfCosine(1.0f))) {
    always_ = true;
    return;
  }
  int32_t lo = OrderOf(-1.0f);  // below: all pass
  int32_t hi = OrderOf(1.0f);   // fails
  if (!passes(DegreesOfCosine(-1.0f))) {
    below_ = -1.0f;  // none of [-1, 1] passes
    return;
  }
  while (hi - lo > 1) {
    const int32_t mid = lo + (hi - lo) / 2;
    (passes(DegreesOfCosine(FloatOfOrder(mid))) ? lo : hi) = mid;
  }
  below_ = FloatOfOrder(hi);
}

glm::vec3 Project(const glm::vec3& a, const glm::vec3& b) {
  const float squared = glm::dot(b, b);
  if (!IsNonZero(b)) return glm::vec3(0);
  return b * (glm::dot(a, b) / squared);
}

glm::vec3 ProjectOnPlane(const glm::vec3& a, const glm::vec3& n) { return a - Project(a, n); }

float YawOfDirection(const glm::vec3& direction) { return -std::atan2(direction.z, direction.x) * kRadToDeg; }

glm::vec3 HeadingOfOrientation(float radians) { return {std::cos(radians), 0, std::sin(-radians)}; }

glm::quat YawRotation(float yawDegrees) {
  // EulerDegrees(0, yaw, 0) to the bit: the pitch and roll it multiplies in
  // are the identity its angle-axis form gives for 0 (cos 0, axis * sin 0,
  // all zeros positive), so only the yaw needs a sine and cosine. The
  // products are still taken: they fix the signs of the zeros.
  const glm::quat noTurn(1.0f, 0.0f, 0.0f, 0.0f);
  return glm::angleAxis(glm::radians(yawDegrees), engine::math::kUp) * noTurn * noTurn;
}

namespace {

// The cosine and sine of a horizontal direction's yaw; nothing when it has
// no horizontal part (or no finite one), where the yaw is atan2's choice
// among signed zeros and the callers fall back to the angles themselves.
std::optional<glm::vec2> YawCosineAndSine(const glm::vec3& direction) {
  const float r = std::sqrt(direction.x * direction.x + direction.z * direction.z);
  if (!(r > 0) || !std::isfinite(r)) return std::nullopt;
  return glm::vec2(direction.x / r, -direction.z / r);
}

}  // namespace

glm::quat FacingYawRotation(const glm::vec3& direction) {
  const float x = direction.x;
  const float z = direction.z;
  const float r = std::sqrt(x * x + z * z);
  // Without a horizontal part the yaw is atan2's choice among signed zeros.
  if (!(r > 0)) return YawRotation(YawOfDirection(direction));
  // The half angle's cosine and sine are those of the direction halfway
  // between +x and (x, -z): (r + x, -z) normalised. Facing backwards that
  // sum cancels, so the same direction is taken as (|z|, r - x) instead,
  // turned to the side the yaw's sine gives (which, at +-180 degrees, is
  // the sign of z's zero, as atan2 has it).
  float halfCos;
  float halfSin;
  if (x >= 0) {
    halfCos = r + x;
    halfSin = -z;
  } else {
    halfCos = std::abs(z);
    halfSin = std::copysign(r - x, -z);
  }
  const float squared = halfCos * halfCos + halfSin * halfSin;
  if (!std::isfinite(squared)) return YawRotation(YawOfDirection(direction));  // far too long to square
  const float inverse = 1 / std::sqrt(squared);
  // Multiplied by the identity as YawRotation is, for the same signed zeros.
  const glm::quat noTurn(1.0f, 0.0f, 0.0f, 0.0f);
  return glm::quat(halfCos * inverse, engine::math::kUp * (halfSin * inverse)) * noTurn * noTurn;
}

glm::vec3 TurnedHeading(const glm::vec3& direction, const HeadingTurn& turn) {
  const std::optional<glm::vec2> yaw = YawCosineAndSine(direction);
  if (!yaw) return HeadingOfOrientation(-std::atan2(direction.z, direction.x) + turn.radians);
  const float c = yaw->x;
  const float s = yaw->y;
  // (cos, 0, -sin) of the sum of the two angles.
  return {c * turn.cos - s * turn.sin, 0, -(s * turn.cos + c * turn.sin)};
}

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
