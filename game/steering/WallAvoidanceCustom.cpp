#include "game/steering/WallAvoidanceCustom.h"

#include <cmath>
#include <optional>

#include "engine/physics/PhysicsSystem.h"
#include "game/steering/SteeringDebug.h"
#include "game/steering/SteeringMath.h"

namespace game {

using steering::kDegToRad;

void WallAvoidanceCustom::Awake() {
  rb = GetComponent<MovementAIRigidbodyCustom>();
  steeringBasics = GetComponent<SteeringBasicsCustom>();
}

glm::vec3 WallAvoidanceCustom::GetSteering(bool& obstacleFound) {
  const glm::vec3 velocity = rb->Velocity();
  // A unit at rest looks where it faces.
  const glm::vec3 facing = glm::length(velocity) > 0.005f ? velocity : rb->RotationAsVector();
  return GetSteering(facing, obstacleFound);
}

glm::vec3 WallAvoidanceCustom::GetSteering(const glm::vec3& facingDir, bool& obstacleFound) {
  obstacleFound = false;
  GenericCastHit hit;
  if (!FindObstacle(facingDir, hit)) return glm::vec3(0);
  obstacleFound = true;
  glm::vec3 target = hit.point + hit.normal * wallAvoidDistance;
  // The arc cosine is taken only for a unit running (nearly) head on.
  static const steering::AngleBound headOn(165, steering::AngleBound::kAbove);
  const glm::vec3 velocity = rb->Velocity();
  if (headOn.Holds(velocity, hit.normal)) {
    const float angle = steering::Angle(velocity, hit.normal);
    // Running almost straight at the wall, the sought point would lie dead
    // ahead; shift it to one side so that the unit turns along the wall.
    const glm::vec3 side{-hit.normal.z, hit.normal.y, hit.normal.x};
    target += side * (2 * std::sin((angle - 165) * kDegToRad) * wallAvoidDistance);
  }
  return steeringBasics->Seek(target, maxAcceleration);
}

std::array<glm::vec3, 3> WallAvoidanceCustom::WhiskerDirections(const glm::vec3& facingDir) const {
  const glm::vec3 f = steering::Normalized(rb->ConvertVector(facingDir));
  // The side whiskers' turns, worked out again only when the angle changes.
  if (!(sideTurnDegrees_ == sideWhiskerAngle)) {
    sideTurnDegrees_ = sideWhiskerAngle;
    const float side = sideWhiskerAngle * kDegToRad;
    sideTurns_ = {steering::HeadingTurn(side), steering::HeadingTurn(-side)};
  }
  return {f, steering::TurnedHeading(f, sideTurns_[0]), steering::TurnedHeading(f, sideTurns_[1])};
}

bool WallAvoidanceCustom::FindObstacle(const glm::vec3& facingDir, GenericCastHit& firstHit) {
  return CastWhiskers(WhiskerDirections(facingDir), firstHit);
}

bool WallAvoidanceCustom::CastWhiskers(const std::array<glm::vec3, 3>& dirs, GenericCastHit& firstHit) {
  firstHit = GenericCastHit();
  const float sphereRadius = wallAvoidDistance * 0.6f;
  if (wallDetection == WallDetection::Spherecast && !(sphereRadius > 0)) {
    // No sphere to sweep: each whisker on its own, as the single cast
    // answers such a sweep.
    for (size_t i = 0; i < dirs.size(); ++i) {
      GenericCastHit hit;
      if (GenericCast(dirs[i], hit, i == 0 ? mainWhiskerLen : sideWhiskerLen)) {
        firstHit = hit;
        return true;
      }
    }
    return false;
  }
  // All three in one query: the colliders around the unit are looked up
  // once, and the whiskers after the first that meets a wall are not cast.
  const MovementAIRigidbodyCustom& mover = *rb;
  const glm::vec3 origin = mover.Position();
  std::array<engine::physics::PhysicsWorld::CastLeg, 3> legs;
  for (size_t i = 0; i < legs.size(); ++i) legs[i] = {dirs[i], i == 0 ? mainWhiskerLen : sideWhiskerLen};
  const float castRadius = wallDetection == WallDetection::Spherecast ? sphereRadius : 0.0f;
  bool found = false;
  engine::Physics::CastFan(origin, castRadius, legs, static_cast<uint32_t>(castMask), false,
                           [&](size_t i, const engine::RaycastHit* hit) {
                             DrawWhisker(origin, legs[i].direction, hit ? hit->distance : legs[i].maxDistance);
                             if (!hit || !IsObstacle(*hit)) return false;
                             firstHit = GenericCastHit(*hit);
                             found = true;
                             return true;
                           });
  return found;
}

bool WallAvoidanceCustom::GenericCast(const glm::vec3& direction, GenericCastHit& hit, float distance) const {
  const MovementAIRigidbodyCustom& mover = *rb;
  // A walking unit casts at height 0, whatever its real height.
  const glm::vec3 origin = mover.Position();
  const auto mask = static_cast<uint32_t>(castMask);
  const std::optional<engine::RaycastHit> found =
      wallDetection == WallDetection::Spherecast
          ? engine::Physics::SphereCast(origin, wallAvoidDistance * 0.6f, direction, distance, mask)
          : engine::Physics::Raycast(origin, direction, distance, mask);
  DrawWhisker(origin, direction, found ? found->distance : distance);
  hit = found ? GenericCastHit(*found) : GenericCastHit();
  return found && IsObstacle(*found);
}

bool WallAvoidanceCustom::IsObstacle(const engine::RaycastHit& hit) const {
  const MovementAIRigidbodyCustom& mover = *rb;
  if (mover.canFly) return true;
  // Walkable ground met by a whisker is a ramp to walk up, not a wall.
  return obstacleBound_.Holds(mover.slopeLimit, steering::kUp, hit.normal);
}

void WallAvoidanceCustom::DrawWhisker(const glm::vec3& origin, const glm::vec3& direction, float length) {
  if (SteeringDebug::Enabled()) SteeringDebug::Ray(origin, direction * length, {1, 0.5f, 0, 1});
}

}  // namespace game
