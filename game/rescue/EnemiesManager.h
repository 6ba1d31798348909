#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace game {

class EnemyCapsule;

// The scene's enemy service: counts counted deaths, starts and stops every
// live enemy, and answers radius queries. It keeps no list of its own; it
// reads the pool's enemy map (ObjectPooler::enemies).
class EnemiesManager : public engine::Component {
 public:
  static EnemiesManager* Instance;

  int diedEnemies = 0;
  // Every death since the reset, bombs' kills included.
  int killedEnemies = 0;

  static void Reflect(engine::FieldBuilder<EnemiesManager>& /*f*/) {}

  void Awake() override;
  void OnDestroy() override;

  int DiedEnemies() const { return diedEnemies; }
  int KilledEnemies() const { return killedEnemies; }
  void SetDiedEnemies(int value) { diedEnemies = value; }

  void ResetValues();
  // StartMovement / StopMovement of every enemy whose object is active in
  // the scene; pooled (inactive) enemies are left alone.
  void StartAll();
  void StopAll();
  // The pooled enemies active in the scene strictly closer than radius to
  // pos (full 3D), in the map's order. Dying enemies are included: callers
  // that care read enemyDied. A radius of 0 finds none.
  std::vector<EnemyCapsule*> GetEnemiesWithinRadius(const glm::vec3& pos, float radius) const;
};

}  // namespace game
