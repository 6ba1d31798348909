/*
 * Switches the red enemy's pursuit unit and its body's kinematic state together, and passes pushes
 * and revivals to the base class with the red live layer.
 */
#include "game/rescue/EnemyCapsuleRed.h"

namespace game {

// EnemyGrid activates the object before calling Revive, so the unit is looked up before movement
// is set.
void EnemyCapsuleRed::OnEnable() { pursueUnit = GetComponent<PursueAndWallAvoidUnitCustom>(); }

void EnemyCapsuleRed::StartMovement() {
  if (pursueUnit) pursueUnit->moveEnabled = true;
  if (engine::Rigidbody* body = rb.Get()) body->SetKinematic(false);
}

void EnemyCapsuleRed::StopMovement() {
  if (pursueUnit) pursueUnit->moveEnabled = false;
  if (engine::Rigidbody* body = rb.Get()) body->SetKinematic(true);
}

void EnemyCapsuleRed::Push(const glm::vec3& forcePos, float force, float radius, bool megaStrike) {
  if (pursueUnit) pursueUnit->moveEnabled = false;
  PushAndDie(forcePos, force, radius, megaStrike);
}

void EnemyCapsuleRed::Revive(bool startMovementOnRevive) { ReviveOnLayer("EnemiesRed", startMovementOnRevive); }

}  // namespace game
