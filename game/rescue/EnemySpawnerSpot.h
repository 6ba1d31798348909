#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"

namespace game {

// One spawn spot of red enemies. A load-time spot places its block when it
// is created, standing still until started; a proximity spot places it,
// walking at once, within a second of the object tagged "Player" reaching
// the spot's z. Either way the spot is done after its one block.
class EnemySpawnerSpot : public engine::Component {
 public:
  engine::Handle<engine::GameObject> blueStickman;
  // Must name a pool entry of red enemies (EnemyCapsuleRed).
  std::string enemyTagToSpawn;
  bool spawnOnLevelLoad = false;
  int amountToSpawn = 0;
  int amountInRow = 5;
  bool startMovementOnRevive = true;
  const float spawnOffset = 1.5f;
  float checkInterval = 1;
  bool spawnDone = false;

  static void Reflect(engine::FieldBuilder<EnemySpawnerSpot>& f) {
    f.Field("enemyTagToSpawn", &EnemySpawnerSpot::enemyTagToSpawn)
        .Field("spawnOnLevelLoad", &EnemySpawnerSpot::spawnOnLevelLoad)
        .Field("amountToSpawn", &EnemySpawnerSpot::amountToSpawn)
        .Field("amountInRow", &EnemySpawnerSpot::amountInRow);
  }

  void Awake() override;
  void Update() override;

  bool SpawnDone() const { return spawnDone; }
  // Places a load-time block again; a proximity spot stays done.
  void ResetSpawn();

 private:
  void ProximityTest();
  void Spawn();
};

}  // namespace game
