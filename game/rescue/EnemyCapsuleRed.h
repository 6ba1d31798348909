#pragma once

#include "engine/core/Fields.h"
#include "game/rescue/EnemyCapsule.h"
#include "game/steering/PursueAndWallAvoidUnitCustom.h"

namespace game {

// The red enemy: tagged "EnemyRed", live on the layer "EnemiesRed". Its
// pursuit unit on the same object does all of its walking.
class EnemyCapsuleRed : public EnemyCapsule {
 public:
  engine::Handle<PursueAndWallAvoidUnitCustom> pursueUnit;

  static void Reflect(engine::FieldBuilder<EnemyCapsuleRed>& f) { ReflectCommon(f); }

  void OnEnable() override;

  void StartMovement() override;
  void StopMovement() override;
  void Push(const glm::vec3& forcePos, float force, float radius, bool megaStrike) override;
  void Revive(bool startMovementOnRevive) override;

 protected:
  void Move() override {}
  void MoveFixedUpdate() override {}
  void TriggerEnter(engine::Collider& /*other*/) override {}
};

}  // namespace game
