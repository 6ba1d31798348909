#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine::render {

// The pose and lens of the camera a frame is drawn through. Engine
// convention: +Z is the view direction, +Y up, +X right.
struct CameraView {
  glm::vec3 position{0};
  glm::quat rotation{1, 0, 0, 0};
  float fieldOfView = 60;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 250;

  // World to GL eye space. GL looks down -Z with a right-handed basis, so the
  // engine's +Z forward is flipped here, once, for every draw.
  glm::mat4 ViewMatrix() const;
  glm::mat4 ProjectionMatrix(float aspect) const;
  glm::vec3 Forward() const { return rotation * glm::vec3(0, 0, 1); }
};

}  // namespace engine::render
