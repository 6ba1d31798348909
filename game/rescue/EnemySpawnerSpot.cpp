/*
 * Places one block of enemies through EnemyGrid, either in Awake or once the player's z reaches
 * the spot's. Until spawnDone is set, Update polls on whole seconds of game time.
 */
#include "game/rescue/EnemySpawnerSpot.h"

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/rescue/EnemyCapsuleRed.h"
#include "game/rescue/EnemyGrid.h"

namespace game {

void EnemySpawnerSpot::Awake() {
  blueStickman = scene().FindWithTag("Player");
  spawnDone = false;
  startMovementOnRevive = !spawnOnLevelLoad;
  if (spawnOnLevelLoad) Spawn();
}

void EnemySpawnerSpot::Update() {
  if (spawnDone) return;
  double now = engine::Time::GameTime();
  if (now < checkInterval) return;
  // After a check at 4.0 the next is due at 5, so a player who arrives at 4.3 is noticed then.
  checkInterval = static_cast<float>(std::floor(now)) + 1;
  ProximityTest();
}

void EnemySpawnerSpot::ProximityTest() {
  engine::GameObject* player = blueStickman.Get();
  // With no player found, a proximity spot keeps waiting.
  bool reached = player && player->transform().Position().z >= transform().Position().z;
  if ((reached && !spawnDone) || spawnOnLevelLoad) Spawn();
}

void EnemySpawnerSpot::ResetSpawn() {
  if (spawnOnLevelLoad) Spawn();
}

void EnemySpawnerSpot::Spawn() {
  EnemyGrid grid;
  grid.origin = transform().Position();
  grid.spacing = spawnOffset;
  grid.poolTag = enemyTagToSpawn;
  grid.amount = amountToSpawn;
  grid.amountInRow = amountInRow;
  grid.target = blueStickman;
  grid.startMovement = startMovementOnRevive;
  // A spot revives red enemies only; an object without that component is
  // left in the pool.
  grid.choose = [](engine::GameObject& o) -> EnemyCapsule* { return o.GetComponent<EnemyCapsuleRed>(); };
  grid.Place();
  // Set even if the pool ran short, so a partial block is not topped up by later checks.
  spawnDone = true;
}

}  // namespace game
