#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace game {

class EnemySpawnerSpot;

// The parent of a group of spawn spots: clears the enemies of its tag and
// re-places the spots' load-time blocks.
class EnemySpawner : public engine::Component {
 public:
  std::string enemyTag;
  // The active spots on this object and below it, in hierarchy order,
  // collected at creation.
  std::vector<engine::Handle<EnemySpawnerSpot>> enemySpawnerSpots;

  static void Reflect(engine::FieldBuilder<EnemySpawner>& f) { f.Field("enemyTag", &EnemySpawner::enemyTag); }

  void Awake() override;

  void ResetSpawn();
  // Sends every active pooled object tagged enemyTag back to the pool.
  void KillAllEnemies();
};

}  // namespace game
