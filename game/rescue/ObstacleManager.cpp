#include "game/rescue/ObstacleManager.h"

#include "engine/core/GameObject.h"
#include "game/rescue/ActiveBelow.h"
#include "game/rescue/ObstacleBaseController.h"

namespace game {

void ObstacleManager::Awake() { obstacleBaseControllers = ActiveBelow<ObstacleBaseController>(gameObject()); }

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
