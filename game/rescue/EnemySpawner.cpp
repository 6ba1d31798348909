/*
 * Resets a group of spawn spots. Enemies are cleared before the spots place theirs, which frees
 * pooled objects for reuse and keeps the new blocks from being swept away.
 */
#include "game/rescue/EnemySpawner.h"

#include "engine/core/GameObject.h"
#include "game/leaves/ObjectPooler.h"
#include "game/rescue/ActiveBelow.h"
#include "game/rescue/EnemySpawnerSpot.h"

namespace game {

void EnemySpawner::Awake() { enemySpawnerSpots = ActiveBelow<EnemySpawnerSpot>(gameObject()); }

void EnemySpawner::ResetSpawn() {
  KillAllEnemies();
  for (const auto& spot : enemySpawnerSpots)
    if (spot) spot->ResetSpawn();
}

void EnemySpawner::KillAllEnemies() {
  if (ObjectPooler::SharedInstance) ObjectPooler::SharedInstance->MakeObjectInactive(enemyTag);
}

}  // namespace game
