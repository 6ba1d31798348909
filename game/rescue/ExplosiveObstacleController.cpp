/*
 * Sets off an explosive obstacle: it pushes the enemies in reach, deactivates itself, places the
 * effect and then recurses into its neighbours.
 */
#include "game/rescue/ExplosiveObstacleController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/flow/GameAudio.h"
#include "game/rescue/EnemiesManager.h"
#include "game/rescue/EnemyCapsule.h"
#include "game/rescue/ObstacleManager.h"

namespace game {

void ExplosiveObstacleController::Detonate() {
  // A chain can reach a barrel twice (a neighbour's neighbour found before it
  // went off); it goes off once.
  if (!gameObject().ActiveSelf()) return;
  GameAudio::Play(SoundCue::Blast);
  const glm::vec3 position = transform().Position();
  for (EnemyCapsule* enemy : EnemiesManager::Instance->GetEnemiesWithinRadius(position, explosionRadius))
    enemy->Push(position, explosionForce, explosionRadius, false);
  gameObject().SetActive(false);
  if (explosionEffect)
    if (engine::GameObject* effect = scene().Instantiate(*explosionEffect))
      effect->transform().SetPositionAndRotation(position, glm::quat(1, 0, 0, 0));
  ObstacleManager* manager = obstacleManager.Get();
  // Without a manager the blast still kills and shows its effect, but the chain stops here.
  if (!manager) return;
  // The list is gathered before any neighbour goes off. With A, B and C all in reach of each
  // other, B sets off C, and A's later call on C returns at once.
  for (ObstacleBaseController* neighbour : manager->GetObstaclesWithinRadius(Type(), position, explosionRadius))
    if (neighbour != this) neighbour->Detonate();
}

}  // namespace game
