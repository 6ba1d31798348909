/*
 * Turns a motion kind, a fade weight and the game time into a matrix that RenderWorld lays over a
 * part's pose. RenderWorld looks up a fade weight by ParameterId, steps it once per frame through
 * Approach, and passes it to Offset. Offset keeps no state of its own, so the same weight, time
 * and pivot give the same matrix.
 */
#include "engine/render/ProceduralMotion.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Animator.h"

namespace engine::render {
namespace {
constexpr float kTwoPi = 6.2831853f;

// Read right to left: the pivot moves to the origin, the rotation is applied, and the pivot moves
// back, so the pivot itself stays put.
glm::mat4 RotateAbout(const glm::vec3& pivot, const glm::vec3& axis, float radians) {
  return glm::translate(glm::mat4(1), pivot) * glm::rotate(glm::mat4(1), radians, axis) *
         glm::translate(glm::mat4(1), -pivot);
}
}  // namespace

// The cached name and hash are left out because ParameterId rebuilds them from parameter.
void ProceduralMotion::Reflect(FieldBuilder<ProceduralMotion>& f) {
  f.Field("parameter", &ProceduralMotion::parameter)
      .Field("motion", &ProceduralMotion::motion)
      .Field("axis", &ProceduralMotion::axis)
      .Field("rate", &ProceduralMotion::rate)
      .Field("amplitude", &ProceduralMotion::amplitude)
      .Field("phase", &ProceduralMotion::phase);
}

int ProceduralMotion::ParameterId() const {
  if (parameter.empty()) return 0;
  // Hashes again only after parameter has changed, since this is asked for each moving part on
  // every frame.
  if (hashedName_ != parameter) {
    hashedName_ = parameter;
    hash_ = Animator::StringToHash(parameter);
  }
  return hash_;
}

glm::mat4 ProceduralMotion::Offset(float weight, double time, const glm::vec3& pivot) const {
  if (weight <= 0) return glm::mat4(1);
  const auto t = static_cast<float>(time);
  // Normalizing a zero axis would divide by zero and fill the matrix with NaN, so x stands in.
  const glm::vec3 a = glm::length(axis) > 0 ? glm::normalize(axis) : glm::vec3(1, 0, 0);
  switch (motion) {
    case MotionKind::Spin:
      return RotateAbout(pivot, a, t * rate * kTwoPi * weight);
    case MotionKind::Swing:
      return RotateAbout(pivot, a, glm::radians(amplitude) * weight * std::sin(t * rate + phase));
    // With amplitude 90, half weight gives 90 * 0.5 * 0.5 = 22.5 degrees.
    case MotionKind::Tilt:
      // Toppling gathers speed as it goes over, and getting up starts quick
      // and settles.
      return RotateAbout(pivot, a, glm::radians(amplitude) * weight * weight);
    // Ignores axis and pivot: it sways about the origin of animator space, then bobs.
    case MotionKind::Hum: {
      // A small bob, and half as fast a sway of 1.2 degrees about the rig's
      // forward axis.
      const float bob = amplitude * weight * std::sin(t * rate + phase);
      const float sway = glm::radians(1.2f) * weight * std::sin(t * rate * 0.5f + 0.7f + phase);
      return glm::translate(glm::mat4(1), glm::vec3(0, bob, 0)) * glm::rotate(glm::mat4(1), sway, glm::vec3(0, 0, 1));
    }
  }
  return glm::mat4(1);
}

float ProceduralMotion::Approach(float weight, bool on, float deltaTime) {
  // Four per second makes a full fade take 0.25 s; a negative delta counts as zero.
  const float step = std::max(deltaTime, 0.0f) * 4.0f;
  return on ? std::min(1.0f, weight + step) : std::max(0.0f, weight - step);
}

}  // namespace engine::render
