/*
 * Runs a list of enemy waves as a timed routine, laying each out through EnemyGrid. StartSpawn
 * begins a run, which sets spawnDone after its last wave. ResetSpawn stops the runs first, then
 * clears their enemies and the flag.
 */
#include "game/rescue/EnemyWaveSpawner.h"

#include <set>
#include <string>

#include "engine/core/Scene.h"
#include "game/flow/LevelManager.h"
#include "game/leaves/ObjectPooler.h"
#include "game/rescue/EnemyCapsuleOrange.h"
#include "game/rescue/EnemyCapsuleRed.h"
#include "game/rescue/EnemyGrid.h"

namespace game {
namespace {
// A null result makes EnemyGrid leave that slot empty.
EnemyCapsule* EnemyOfTag(engine::GameObject& object, const std::string& tag) {
  if (tag == "EnemyRed") return object.GetComponent<EnemyCapsuleRed>();
  if (tag == "EnemyOrange") return object.GetComponent<EnemyCapsuleOrange>();
  return nullptr;
}
}  // namespace

// Defined beside the spawner so that the game flow needs no rescue type.
EnemyWaveSpawner* LevelManager::CurrentEnemyWaveSpawner() const { return currentEnemyWaveSpawner.Get(); }

void EnemyWaveSpawner::PublishTo(LevelManager& manager) {
  // With several spawners in a level, the first to publish stays the current one.
  if (!manager.currentEnemyWaveSpawner) manager.currentEnemyWaveSpawner = this;
}

void EnemyWaveSpawner::Awake() {
  blueStickman = scene().FindWithTag("Player");
  spawnDone = false;
}

void EnemyWaveSpawner::StartSpawn() { spawnRoutine = StartRoutine(SpawnWaves()); }

void EnemyWaveSpawner::ResetSpawn() {
  // Every run this spawner started, not only the newest: a run left going
  // would place its next wave after the reset.
  if (spawnRoutine) StopAllRoutines();
  KillAllEnemies();
  spawnDone = false;
}

void EnemyWaveSpawner::KillAllEnemies() {
  // A set, so a tag shared by several waves is passed to the pooler once.
  std::set<std::string> tags;
  for (const EnemyWave& wave : enemyWaveSpots) tags.insert(wave.enemyTag);
  if (ObjectPooler::SharedInstance) ObjectPooler::SharedInstance->MakeObjectsInactive(tags);
}

engine::Routine EnemyWaveSpawner::SpawnWaves() {
  for (size_t i = 0; i < enemyWaveSpots.size(); ++i) {
    // A copy, because the list could change during the wait and leave a reference dangling.
    const EnemyWave wave = enemyWaveSpots[i];
    // Delays add up: 2, 3 and 5 place the waves about 2, 5 and 10 seconds after StartSpawn.
    co_await engine::WaitForSeconds{static_cast<float>(wave.delay)};
    PlaceWave(wave);
  }
  // Means that the waves have been placed, not that their enemies are dead; an empty list gets
  // here without waiting.
  spawnDone = true;
}

void EnemyWaveSpawner::PlaceWave(const EnemyWave& wave) {
  EnemyGrid grid;
  grid.origin = transform().Position();
  grid.spacing = spawnOffset;
  grid.poolTag = wave.enemyTag;
  grid.amount = wave.amountToSpawn;
  grid.amountInRow = wave.amountInRow;
  grid.target = blueStickman;
  grid.startMovement = startMovementOnRevive;
  grid.choose = [tag = wave.enemyTag](engine::GameObject& o) { return EnemyOfTag(o, tag); };
  grid.Place();
}

}  // namespace game
