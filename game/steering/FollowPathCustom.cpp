/*
 * Steers along a path by arriving at a point pathOffset away from the mover's own path parameter,
 * and halts the mover at the end of a path that does not loop. The caller gets the point aimed at
 * through targetPosition.
 */
#include "game/steering/FollowPathCustom.h"

#include "engine/core/Transform.h"

namespace game {

void FollowPathCustom::Awake() {
  steeringBasics = GetComponent<SteeringBasicsCustom>();
  rb = GetComponent<MovementAIRigidbodyCustom>();
}

glm::vec3 FollowPathCustom::GetSteering(const LinePathCustom& path, bool pathLoop, glm::vec3& targetPosition) {
  // One node makes no segment, and IsAtEndOfPath would index distances with 1 - 2, so the node is
  // approached directly.
  if (path.Length() == 1) {
    targetPosition = path[0];
    return steeringBasics->Arrive(targetPosition);
  }
  const float param = path.GetParam(transform().Position(), *rb);
  glm::vec3 finalDestination;
  if (!pathLoop && IsAtEndOfPath(path, param, finalDestination)) {
    targetPosition = finalDestination;
    rb->SetVelocity(glm::vec3(0));
    return glm::vec3(0);
  }
  // The direction's sign sets the side: param 10 and offset 2 aim at 12 with direction 1, at 8
  // with -1.
  targetPosition = path.GetPosition(param + pathOffset * pathDirection, pathLoop);
  return steeringBasics->Arrive(targetPosition);
}

bool FollowPathCustom::IsAtEndOfPath(const LinePathCustom& path, float param, glm::vec3& finalDestination) const {
  const MovementAIRigidbodyCustom& mover = *rb;
  finalDestination = mover.ConvertVector(pathDirection > 0 ? path.EndNode() : path[0]);
  // The same last-segment test for both directions of travel.
  if (param < path.distances[static_cast<size_t>(path.Length() - 2)]) return false;
  return glm::distance(mover.Position(), finalDestination) < stopRadius;
}

}  // namespace game
