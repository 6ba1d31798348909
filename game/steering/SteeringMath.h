#pragma once

// The vector and heading conventions of all steering code, in one place:
//  - normalising a vector of length at most 0.00001 gives zero
//    (MathUtils::CustomNormalize);
//  - a vector counts as non-zero when its squared length is at least 1e-10;
//  - angles between vectors are unsigned degrees in [0, 180], and 0 when
//    either vector is (near) zero;
//  - a unit faces along its local +x axis; its heading is a yaw about the
//    vertical axis. A horizontal direction (x, z) has the yaw
//    -atan2(z, x) degrees, and an orientation of theta radians points along
//    (cos theta, 0, -sin theta). Rotating +x by the engine's yaw (Euler y)
//    gives exactly that direction, so headings and rotations agree.

#include <algorithm>
#include <cmath>
#include <optional>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "game/steering/MathUtils.h"

namespace game::steering {

inline constexpr glm::vec3 kUp{0, 1, 0};
inline constexpr glm::vec3 kDown{0, -1, 0};
inline constexpr float kDegToRad = 0.017453292f;
inline constexpr float kRadToDeg = 57.29578f;

inline glm::vec3 Normalized(const glm::vec3& v) { return MathUtils::CustomNormalize(v); }

bool IsNonZero(const glm::vec3& v);

// Unsigned angle between two vectors in degrees, 0..180.
float Angle(const glm::vec3& from, const glm::vec3& to);

// The cosine Angle takes the arc cosine of; nothing when either vector is
// (near) zero and the angle is 0 by convention.
inline std::optional<float> AngleCosine(const glm::vec3& from, const glm::vec3& to) {
  const float denominator = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
  if (denominator < 1e-15f) return std::nullopt;
  return std::clamp(glm::dot(from, to) / denominator, -1.0f, 1.0f);
}

// Angle(from, to) > degrees (or >= with kAtLeast), answered without the arc
// cosine, bit for bit as Angle would: acos never rises as its argument does
// (checked over every float of [-1, 1] for the libm we ship with), so for a
// fixed bound the answer is the cosine Angle takes the arc cosine of
// compared with the bound's own cosine, found once by bisection over the
// floats. The wall and slope checks ask this several times a step per unit.
class AngleBound {
 public:
  enum Kind { kAbove, kAtLeast };
  AngleBound(float degrees, Kind kind);
  float Degrees() const { return degrees_; }
  Kind BoundKind() const { return kind_; }
  bool Holds(const glm::vec3& from, const glm::vec3& to) const {
    const std::optional<float> cosine = AngleCosine(from, to);
    if (!cosine) return whenDegenerate_;
    // NaN passes nowhere, as NaN degrees are above no bound.
    return always_ ? *cosine == *cosine : *cosine < below_;
  }

 private:
  float degrees_;
  Kind kind_;
  bool whenDegenerate_;  // the answer for Angle's 0 between (near) zero vectors
  bool always_ = false;  // every cosine passes
  float below_ = -1.0f;  // otherwise: the cosines below this pass
};

// An AngleBound that follows a bound the scene may change (a mover's
// slopeLimit): made afresh when asked with another bound than its own.
class CachedAngleBound {
 public:
  explicit CachedAngleBound(AngleBound::Kind kind) : bound_(0.0f, kind) {}
  bool Holds(float degrees, const glm::vec3& from, const glm::vec3& to) {
    if (!(bound_.Degrees() == degrees)) bound_ = AngleBound(degrees, bound_.BoundKind());
    return bound_.Holds(from, to);
  }

 private:
  AngleBound bound_;
};

// The component of a along b; zero when b is zero.
glm::vec3 Project(const glm::vec3& a, const glm::vec3& b);
// a without its component along the plane normal n.
glm::vec3 ProjectOnPlane(const glm::vec3& a, const glm::vec3& n);

// Yaw in degrees of the heading along a horizontal direction.
float YawOfDirection(const glm::vec3& direction);
// The horizontal heading of an orientation in radians: (cos, 0, -sin).
glm::vec3 HeadingOfOrientation(float radians);
// A rotation of yaw degrees about the vertical axis, pitch and roll zero.
glm::quat YawRotation(float yawDegrees);
// YawRotation(YawOfDirection(direction)) up to rounding, worked out from the
// direction's horizontal part without an arc tangent, sine or cosine: every
// unit faces its velocity every step.
glm::quat FacingYawRotation(const glm::vec3& direction);
// A turn about the vertical axis with its cosine and sine worked out once.
struct HeadingTurn {
  float radians = 0;
  float cos = 1;
  float sin = 0;
  explicit HeadingTurn(float turnRadians)
      : radians(turnRadians), cos(std::cos(turnRadians)), sin(std::sin(turnRadians)) {}
};
// HeadingOfOrientation(orientation + turn.radians), where orientation is the
// yaw in radians of the direction's horizontal part, -atan2(z, x); up to
// rounding, and without the angles' trigonometry.
glm::vec3 TurnedHeading(const glm::vec3& direction, const HeadingTurn& turn);
// The Euler yaw of a rotation in degrees, 0..360.
float YawOf(const glm::quat& rotation);
// From a toward b by the fraction t (clamped to 0..1) along the shorter way
// round; degrees.
float LerpAngle(float a, float b, float t);

}  // namespace game::steering
