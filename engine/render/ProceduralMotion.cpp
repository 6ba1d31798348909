#include "engine/render/ProceduralMotion.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace engine::render {
namespace {
constexpr float kWheelTurnsPerSecond = 2.2f;
constexpr float kBobHeight = 0.035f;
constexpr float kBobRate = 17.0f;  // radians per second
constexpr float kSwayDegrees = 1.2f;
constexpr float kLimbSwingDegrees = 24.0f;
constexpr float kStrideRate = 8.0f;  // radians per second
}  // namespace

glm::mat4 ProceduralMotion::Offset(std::string_view objectName, float weight, double time, const glm::mat4& localPose) {
  if (weight <= 0) return localPose;
  auto t = static_cast<float>(time);
  if (objectName.starts_with("Wheel")) {
    // The wheel's cylinder axis lies along the machine's x: spin about the
    // parent's x through the wheel's centre.
    float angle = t * kWheelTurnsPerSecond * 6.2831853f * weight;
    glm::vec3 centre(localPose[3]);
    glm::mat4 spin = glm::translate(glm::mat4(1), centre) * glm::rotate(glm::mat4(1), angle, glm::vec3(1, 0, 0)) *
                     glm::translate(glm::mat4(1), -centre);
    return spin * localPose;
  }
  if (objectName.starts_with("Leg") || objectName.starts_with("Arm")) {
    // A walking figure's limb swings about the x axis through its top (a
    // limb is a capsule as tall as twice its y scale); left and right, and
    // arms and legs, in opposite phase.
    bool left = objectName.ends_with("L");
    bool arm = objectName.starts_with("Arm");
    float phase = (left != arm) ? 0.0f : 3.14159265f;
    float angle = glm::radians(kLimbSwingDegrees) * weight * std::sin(t * kStrideRate + phase);
    glm::vec3 top = glm::vec3(localPose[3]) + glm::vec3(localPose[1]);
    glm::mat4 swing = glm::translate(glm::mat4(1), top) * glm::rotate(glm::mat4(1), angle, glm::vec3(1, 0, 0)) *
                      glm::translate(glm::mat4(1), -top);
    return swing * localPose;
  }
  float bob = kBobHeight * weight * std::sin(t * kBobRate);
  float sway = glm::radians(kSwayDegrees) * weight * std::sin(t * kBobRate * 0.5f + 0.7f);
  return glm::translate(glm::mat4(1), glm::vec3(0, bob, 0)) * glm::rotate(glm::mat4(1), sway, glm::vec3(0, 0, 1)) *
         localPose;
}

float ProceduralMotion::Approach(float weight, bool running, float deltaTime) {
  float step = std::max(deltaTime, 0.0f) * 4.0f;
  return running ? std::min(1.0f, weight + step) : std::max(0.0f, weight - step);
}

}  // namespace engine::render
