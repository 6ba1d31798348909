#include "game/steering/PursueAndWallAvoidUnitCustom.h"

#include "engine/core/Time.h"

namespace game {

void PursueAndWallAvoidUnitCustom::Start() {
  steeringBasicsCustom = GetComponent<SteeringBasicsCustom>();
  pursueCustom = GetComponent<PursueCustom>();
  wallAvoidance = GetComponent<WallAvoidanceCustom>();
}

glm::vec3 PursueAndWallAvoidUnitCustom::AvoidanceForFrame(int64_t frame) {
  // Casting only every few frames is what keeps hundreds of enemies cheap;
  // physics steps within one frame share its number and so its result.
  if (frame % frameInterval != 0) return prevAccel;
  bool obstacleFound = false;
  const glm::vec3 acceleration = wallAvoidance->GetSteering(obstacleFound);
  prevAccel = obstacleFound ? acceleration : glm::vec3(0);
  return acceleration;
}

void PursueAndWallAvoidUnitCustom::FixedUpdate() {
  if (!moveEnabled) return;
  engine::GameObject* chased = target.Get();
  if (!chased) return;
  const int64_t frame = engine::Time::FrameCount();
  glm::vec3 acceleration = AvoidanceForFrame(frame);
  // Every so often pursue regardless, so that a unit cannot stay locked in
  // avoidance of a wall it keeps finding.
  if (frame % frameInterval2 == 0) acceleration = glm::vec3(0);
  if (glm::length(acceleration) < 0.005f) acceleration = pursueCustom->GetSteering(chased->transform());
  SteeringBasicsCustom& basics = *steeringBasicsCustom;
  basics.Steer(acceleration);
  basics.LookWhereYoureGoing();
}

}  // namespace game
