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
// The Euler yaw of a rotation in degrees, 0..360.
float YawOf(const glm::quat& rotation);
// From a toward b by the fraction t (clamped to 0..1) along the shorter way
// round; degrees.
float LerpAngle(float a, float b, float t);

}  // namespace game::steering
