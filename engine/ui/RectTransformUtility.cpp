/*
 * Meets a line through a screen point with a rect's plane and gives the hit in the rect's local
 * space, which the containment test then checks against the rect.
 */
#include "engine/ui/RectTransformUtility.h"

#include <cassert>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui::RectTransformUtility {

// The screen point looks straight into the screen (along +z); where that line
// meets the rect's plane is the point under the finger.
bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, glm::vec2 screenPoint, const Camera* camera,
                                        glm::vec2& localPoint) {
  assert(!camera && "every canvas is an overlay: pass nullptr as the camera");
  (void)camera;
  const Transform& t = rect.transform();
  // WorldPosition brings the layout up to date, so it must run before the transform is used below.
  glm::vec3 origin = rect.WorldPosition();
  glm::vec3 normal = t.TransformDirection({0, 0, 1});
  // Edge-on, the line runs along the plane and the division below would be by nearly zero.
  if (std::abs(normal.z) < 1e-6f) return false;
  glm::vec3 from(screenPoint, 0);
  // For an unrotated rect at z 5 the normal is (0, 0, 1) and this gives 5.
  float along = glm::dot(origin - from, normal) / normal.z;
  glm::vec3 hit = from + glm::vec3(0, 0, along);
  localPoint = glm::vec2(t.InverseTransformPoint(hit));
  return true;
}

bool RectangleContainsScreenPoint(const RectTransform& rect, glm::vec2 screenPoint, const Camera* camera) {
  glm::vec2 local;
  return ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local) && rect.Rect().Contains(local);
}

glm::vec2 WorldToScreenPoint(const Camera* camera, const glm::vec3& worldPosition) {
  assert(!camera && "every canvas is an overlay: pass nullptr as the camera");
  (void)camera;
  return {worldPosition.x, worldPosition.y};
}

}  // namespace engine::ui::RectTransformUtility
