/*
 * Turns a target's current position into a full-acceleration seek, computed by the
 * SteeringBasicsCustom that Awake must look up first.
 */
#include "game/steering/PursueCustom.h"

namespace game {

void PursueCustom::Awake() { _steeringBasicsCustom = GetComponent<SteeringBasicsCustom>(); }

glm::vec3 PursueCustom::GetSteering(const engine::Transform& target) {
  SteeringBasicsCustom& basics = *_steeringBasicsCustom;
  targetPos = target.Position();
  return basics.Seek(targetPos, basics.maxAcceleration);
}

}  // namespace game
