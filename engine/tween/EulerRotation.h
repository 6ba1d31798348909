#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine::tween {

// The game's Euler convention (Y up): angles in degrees, x = pitch, y = yaw,
// z = roll, composed as yaw(Y) * pitch(X) * roll(Z). Applied to a vector as
// q * v * q^-1, the roll acts first, then the pitch, then the yaw.
glm::quat QuatFromEulerDegrees(const glm::vec3& degrees);

// Spherical interpolation from a to b along the shorter of the two arcs
// between them (b is flipped into a's hemisphere first). t may leave [0, 1]
// for overshooting eases. t = 0 gives a and t = 1 gives b (or -b, the same
// rotation) up to rounding.
glm::quat SlerpShortest(const glm::quat& a, const glm::quat& b, float t);

}  // namespace engine::tween
