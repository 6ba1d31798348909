/*
 * Start prepares the path and looks up the siblings; each physics step then steers by a single
 * acceleration and turns the unit to its motion.
 */
#include "game/steering/WallAvoidanceUnitCustom.h"

namespace game {

void WallAvoidanceUnitCustom::Start() {
  path.CalcDistances();
  steeringBasics = GetComponent<SteeringBasicsCustom>();
  wallAvoidance = GetComponent<WallAvoidanceCustom>();
  followPathCustom = GetComponent<FollowPathCustom>();
}

void WallAvoidanceUnitCustom::FixedUpdate() {
  bool obstacleFound = false;
  glm::vec3 acceleration = wallAvoidance->GetSteering(obstacleFound);
  // The two are not blended: path following counts only when the avoidance acceleration is
  // practically zero.
  if (glm::length(acceleration) < 0.005f) acceleration = followPathCustom->GetSteering(path);
  SteeringBasicsCustom& basics = *steeringBasics;
  basics.Steer(acceleration);
  basics.LookWhereYoureGoing();
  path.Draw();
}

}  // namespace game
