#pragma once

#include <string>

#include "engine/core/Fields.h"

namespace game {

// One wave of an EnemyWaveSpawner.
struct EnemyWave {
  std::string enemyTag;  // "EnemyRed" or "EnemyOrange"; any other places nobody
  int amountToSpawn = 0;
  int amountInRow = 0;
  // Whole seconds of game time to wait before this wave, counted from the
  // previous wave (from StartSpawn for the first).
  int delay = 0;

  static void Reflect(engine::FieldBuilder<EnemyWave>& f) {
    f.Field("enemyTag", &EnemyWave::enemyTag)
        .Field("amountToSpawn", &EnemyWave::amountToSpawn)
        .Field("amountInRow", &EnemyWave::amountInRow)
        .Field("delay", &EnemyWave::delay);
  }
};

}  // namespace game
