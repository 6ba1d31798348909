/*
 * Keeps handles to a level's obstacles, gathered once when the manager awakes, and works from that
 * list for both the reset and the radius search. Obstacles added later are not in it, and handles
 * that have gone empty are skipped.
 */
#include "game/rescue/ObstacleManager.h"

#include "engine/core/GameObject.h"
#include "game/flow/LevelManager.h"
#include "game/rescue/ActiveBelow.h"
#include "game/rescue/ObstacleBaseController.h"

namespace game {

// Defined beside the registry so that the game flow needs no rescue type.
ObstacleManager* LevelManager::CurrentLevelObstaclesManger() const { return currentLevelObstaclesManger.Get(); }

void ObstacleManager::PublishTo(LevelManager& manager) {
  // An occupied slot is kept, so a second manager does not replace the first.
  if (!manager.currentLevelObstaclesManger) manager.currentLevelObstaclesManger = this;
}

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
    // Comparing squares avoids a root. With radius 5, an offset of (3, 0, 4) gives 25 > 25, so
    // that obstacle is left out.
    if (radiusSq > glm::dot(d, d)) found.push_back(obstacle);
  }
  return found;
}

}  // namespace game
