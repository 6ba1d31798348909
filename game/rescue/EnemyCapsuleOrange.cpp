/*
 * Ties the orange enemy's pursuit unit to its body: walking enables the unit and makes the body
 * dynamic, standing still does the reverse. Death and revival are left to the shared base code.
 */
#include "game/rescue/EnemyCapsuleOrange.h"

namespace game {

void EnemyCapsuleOrange::OnEnable() { pursueUnit = GetComponent<PursueAndWallAvoidUnitCustom>(); }

void EnemyCapsuleOrange::StartMovement() {
  if (pursueUnit) pursueUnit->moveEnabled = true;
  if (engine::Rigidbody* body = rb.Get()) body->SetKinematic(false);
}

void EnemyCapsuleOrange::StopMovement() {
  if (pursueUnit) pursueUnit->moveEnabled = false;
  if (engine::Rigidbody* body = rb.Get()) body->SetKinematic(true);
}

void EnemyCapsuleOrange::Push(const glm::vec3& forcePos, float force, float radius, bool megaStrike) {
  // Otherwise the unit would go on steering during the knock-back.
  if (pursueUnit) pursueUnit->moveEnabled = false;
  PushAndDie(forcePos, force, radius, megaStrike);
}

void EnemyCapsuleOrange::Revive(bool startMovementOnRevive) { ReviveOnLayer("EnemiesOrange", startMovementOnRevive); }

}  // namespace game
