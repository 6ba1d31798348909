/*
 * Builds the matrices that take world points to GL clip space.
 */
#include "engine/render/CameraView.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine::render {

glm::mat4 CameraView::ViewMatrix() const {
  glm::mat4 cameraToWorld = glm::translate(glm::mat4(1), position) * glm::mat4_cast(rotation);
  // A point 5 ahead of an unrotated camera at the origin has z 5, and -5 after the flip.
  return glm::scale(glm::mat4(1), glm::vec3(1, 1, -1)) * glm::inverse(cameraToWorld);
}

glm::mat4 CameraView::ProjectionMatrix(float aspect) const {
  return glm::perspective(glm::radians(fieldOfView), aspect, nearClip, farClip);
}

}  // namespace engine::render
