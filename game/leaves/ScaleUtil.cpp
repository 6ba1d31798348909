/*
 * Scales an object and moves it so that the pivot, given in the parent's space like the local
 * position, stays where it is.
 */
#include "game/leaves/ScaleUtil.h"

#include "engine/core/Transform.h"

namespace game {

void ScaleUtil::ScaleAround(engine::GameObject& target, const glm::vec3& pivot, const glm::vec3& newScale) {
  engine::Transform& t = target.transform();
  glm::vec3 ratio = newScale / t.LocalScale();
  t.SetLocalPosition(pivot + (t.LocalPosition() - pivot) * ratio);
  t.SetLocalScale(newScale);
}

void ScaleUtil::ScaleAroundRelative(engine::GameObject& target, const glm::vec3& pivot, const glm::vec3& scaleFactor) {
  engine::Transform& t = target.transform();
  // With pivot x 1, position x 3 and factor 2, x becomes 5.
  t.SetLocalPosition(pivot + (t.LocalPosition() - pivot) * scaleFactor);
  t.SetLocalScale(t.LocalScale() * scaleFactor);
}

}  // namespace game
