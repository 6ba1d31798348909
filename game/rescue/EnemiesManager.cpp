/*
 * Keeps the death counters and applies orders or a distance test to the pool's enemies. StartAll,
 * StopAll and the radius query share one walk over the pooler's entries, while EnemyCapsule's
 * death routine raises the counters through Instance.
 */
#include "game/rescue/EnemiesManager.h"

#include "engine/core/GameObject.h"
#include "game/leaves/ObjectPooler.h"
#include "game/rescue/EnemyCapsule.h"

namespace game {

EnemiesManager* EnemiesManager::Instance = nullptr;

namespace {
template <class F>
void ForEachActiveEnemy(F&& f) {
  // Without a pooler the walk visits nobody, so the radius query returns an empty list.
  if (!ObjectPooler::SharedInstance) return;
  for (const ObjectPooler::EnemyEntry& entry : ObjectPooler::SharedInstance->enemies) {
    engine::GameObject* object = entry.object.Get();
    if (!object || !object->ActiveInHierarchy()) continue;
    if (EnemyCapsule* enemy = entry.enemy.Get()) f(*object, *enemy);
  }
}
}  // namespace

void EnemiesManager::Awake() { Instance = this; }

void EnemiesManager::OnDestroy() {
  // A manager that another has replaced must not clear the newer one's registration.
  if (Instance == this) Instance = nullptr;
}

void EnemiesManager::ResetValues() {
  diedEnemies = 0;
  killedEnemies = 0;
}

void EnemiesManager::StartAll() {
  ForEachActiveEnemy([](engine::GameObject&, EnemyCapsule& enemy) { enemy.StartMovement(); });
}

void EnemiesManager::StopAll() {
  ForEachActiveEnemy([](engine::GameObject&, EnemyCapsule& enemy) { enemy.StopMovement(); });
}

std::vector<EnemyCapsule*> EnemiesManager::GetEnemiesWithinRadius(const glm::vec3& pos, float radius) const {
  std::vector<EnemyCapsule*> found;
  const float radiusSq = radius * radius;
  ForEachActiveEnemy([&](engine::GameObject& object, EnemyCapsule& enemy) {
    // Squared lengths avoid a root: at radius 5 and distance 5, 25 > 25 fails.
    const glm::vec3 d = object.transform().Position() - pos;
    if (radiusSq > glm::dot(d, d)) found.push_back(&enemy);
  });
  return found;
}

}  // namespace game
