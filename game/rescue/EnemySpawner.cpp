#include "game/rescue/EnemySpawner.h"

#include "engine/core/GameObject.h"
#include "game/leaves/ObjectPooler.h"
#include "game/rescue/EnemySpawnerSpot.h"

namespace game {

void EnemySpawner::Awake() {
  std::vector<EnemySpawnerSpot*> found;
  // Our children wake after us, so they are not active in the scene yet:
  // take those that will be (active themselves, up to this object).
  gameObject().GetComponentsInChildren(found, true);
  std::erase_if(found, [this](const EnemySpawnerSpot* c) {
    for (const engine::Transform* t = &c->transform(); t && t != &transform(); t = t->Parent())
      if (!t->gameObject().ActiveSelf()) return true;
    return !c->Enabled();
  });
  enemySpawnerSpots.assign(found.begin(), found.end());
}

void EnemySpawner::ResetSpawn() {
  KillAllEnemies();
  for (const auto& spot : enemySpawnerSpots)
    if (spot) spot->ResetSpawn();
}

void EnemySpawner::KillAllEnemies() {
  if (ObjectPooler::SharedInstance) ObjectPooler::SharedInstance->MakeObjectInactive(enemyTag);
}

}  // namespace game
