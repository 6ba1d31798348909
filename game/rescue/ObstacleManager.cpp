#include "game/rescue/ObstacleManager.h"

#include "engine/core/GameObject.h"
#include "game/rescue/ObstacleBaseController.h"

namespace game {

void ObstacleManager::Awake() {
  std::vector<ObstacleBaseController*> found;
  // Our children wake after us, so they are not active in the scene yet:
  // take those that will be (active themselves, up to this object).
  gameObject().GetComponentsInChildren(found, true);
  std::erase_if(found, [this](const ObstacleBaseController* c) {
    for (const engine::Transform* t = &c->transform(); t && t != &transform(); t = t->Parent())
      if (!t->gameObject().ActiveSelf()) return true;
    return !c->Enabled();
  });
  obstacleBaseControllers.assign(found.begin(), found.end());
}

void ObstacleManager::ResetPositions() {
  for (const auto& obstacle : obstacleBaseControllers)
    if (obstacle) obstacle->ResetPosition();
}

std::vector<ObstacleBaseController*> ObstacleManager::GetObstaclesWithinRadius(const engine::ComponentType& type,
                                                                               const glm::vec3& pos,
                                                                               float radius) const {
  std::vector<ObstacleBaseController*> found;
  const float radiusSq = radius * radius;
  for (const auto& handle : obstacleBaseControllers) {
    ObstacleBaseController* obstacle = handle.Get();
    if (!obstacle || !obstacle->gameObject().ActiveInHierarchy() || &obstacle->Type() != &type) continue;
    const glm::vec3 d = obstacle->transform().Position() - pos;
    if (radiusSq > glm::dot(d, d)) found.push_back(obstacle);
  }
  return found;
}

}  // namespace game
