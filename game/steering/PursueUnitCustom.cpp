/*
 * Start looks up the sibling components; each FixedUpdate then passes the pursuit acceleration to
 * Steer and turns the unit to the resulting velocity.
 */
#include "game/steering/PursueUnitCustom.h"

namespace game {

void PursueUnitCustom::Start() {
  steeringBasicsCustom = GetComponent<SteeringBasicsCustom>();
  pursueCustom = GetComponent<PursueCustom>();
}

void PursueUnitCustom::FixedUpdate() {
  if (!moveEnabled) return;
  engine::GameObject* chased = target.Get();
  if (!chased) return;
  SteeringBasicsCustom& basics = *steeringBasicsCustom;
  basics.Steer(pursueCustom->GetSteering(chased->transform()));
  basics.LookWhereYoureGoing();
}

}  // namespace game
