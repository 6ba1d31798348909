#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "game/flow/ILevelComponent.h"
#include "game/rescue/EnemyWave.h"

namespace game {

// A timed sequence of enemy waves, all placed at this object's position,
// each after its own delay. Wave enemies walk at once.
class EnemyWaveSpawner : public engine::Component, public ILevelComponent {
 public:
  std::vector<EnemyWave> enemyWaveSpots;
  engine::Handle<engine::GameObject> blueStickman;
  const bool startMovementOnRevive = true;
  const float spawnOffset = 1.5f;
  bool spawnDone = false;
  engine::RoutineId spawnRoutine;
  int testAmountToSpawn = 0;
  int testAmountInRow = 0;

  static void Reflect(engine::FieldBuilder<EnemyWaveSpawner>& f) {
    f.Field("enemyWaveSpots", &EnemyWaveSpawner::enemyWaveSpots)
        .Field("testAmountToSpawn", &EnemyWaveSpawner::testAmountToSpawn)
        .Field("testAmountInRow", &EnemyWaveSpawner::testAmountInRow);
  }

  void Awake() override;
  void PublishTo(LevelManager& manager) override;

  bool SpawnDone() const { return spawnDone; }
  void SetSpawnDone(bool done) { spawnDone = done; }

  // Starts the waves from the first. A second call while waves run starts a
  // second, independent run; spawnRoutine names the newest.
  void StartSpawn();
  // Abandons the waves, clears every enemy of the waves' tags and is ready
  // for StartSpawn again.
  void ResetSpawn();
  void KillAllEnemies();

 private:
  engine::Routine SpawnWaves();
  void PlaceWave(const EnemyWave& wave);
};

}  // namespace game
