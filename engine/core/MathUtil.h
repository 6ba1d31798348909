#pragma once

#include <span>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

// World convention: Y up, +Z forward, +X right. Euler angles are degrees
// (pitch about X, yaw about Y, roll about Z) applied roll first, then pitch,
// then yaw: q = yaw(Y) * pitch(X) * roll(Z).
namespace engine::math {

inline constexpr glm::vec3 kForward{0, 0, 1};
inline constexpr glm::vec3 kRight{1, 0, 0};
inline constexpr glm::vec3 kUp{0, 1, 0};

glm::quat EulerDegrees(const glm::vec3& degrees);
glm::quat EulerDegrees(float x, float y, float z);
// EulerDegrees(x, y, z) for a whole number of degrees of yaw, bit for bit:
// the yaw's turn for 0..359 is worked out once and then looked up, which
// spares a sine and cosine per call where yaw is drawn from whole degrees.
glm::quat EulerDegrees(float x, int y, float z);
// EulerDegrees(x[i], y[i], z[i]) into out[i] for a row of rotations (a
// layout of thousands), with the sines and cosines of the pitch and roll
// from their series, several at once: within a unit or two in the last place
// of the one-at-a-time form, not to its bit. Pitch or roll beyond 90 degrees
// either way, and a yaw outside 0..359, take the one-at-a-time form.
void EulerDegreesRow(std::span<const float> x, std::span<const int> y, std::span<const float> z, glm::quat* out);
// Inverse of EulerDegrees; each angle in [0, 360).
glm::vec3 ToEulerDegrees(const glm::quat& q);

// The rotation whose +Z looks along forward and whose +Y is as close to up as
// possible. A zero forward gives identity; forward parallel to up gives the
// shortest arc from +Z to forward.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = kUp);

// Component-wise lerp then normalise, along the shorter arc; t clamped to [0, 1].
glm::quat NLerpClamped(const glm::quat& a, const glm::quat& b, float t);

// Round to nearest, halves to the even neighbour (10.5 -> 10, 11.5 -> 12).
double RoundHalfEven(double v);

// A float's short decimal form: at most 7 significant digits, no trailing
// zeros ("0.6", "1.4", "2", "0.003800409").
std::string FormatFloat(float v);

}  // namespace engine::math
