#pragma once

#include <array>
#include <limits>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "game/steering/GenericCastHit.h"
#include "game/steering/MovementAIRigidbodyCustom.h"
#include "game/steering/SteeringBasicsCustom.h"
#include "game/steering/SteeringMath.h"
#include "game/steering/WallDetection.h"

namespace game {

// Keeps a moving unit off walls. Each evaluation casts three whiskers from
// the unit's position: one straight along its facing direction, then one to
// each side; the first that meets a wall ends the search. On a hit it
// returns a seek, at maxAcceleration, toward a point wallAvoidDistance out
// from the wall along its normal (shifted sideways when the unit runs almost
// straight at the wall) and reports an obstacle. For a walking unit a
// surface flatter than the mover's slopeLimit is a ramp, not a wall.
// Needs a mover and a SteeringBasicsCustom on the same object; keeps no
// state between evaluations.
class WallAvoidanceCustom : public engine::Component {
 public:
  float maxAcceleration = 40;
  WallDetection wallDetection = WallDetection::Spherecast;
  int castMask = -5;  // layers that count as walls; all but layer 2
  // How far out from the wall the sought point lies; the whisker spheres
  // have 0.6 times this radius.
  float wallAvoidDistance = 0.5f;
  float mainWhiskerLen = 1.25f;
  float sideWhiskerLen = 0.701f;
  float sideWhiskerAngle = 45;  // degrees from the facing direction

  static void Reflect(engine::FieldBuilder<WallAvoidanceCustom>& f) {
    f.Field("maxAcceleration", &WallAvoidanceCustom::maxAcceleration)
        .Field("wallDetection", &WallAvoidanceCustom::wallDetection)
        .Field("castMask", &WallAvoidanceCustom::castMask)
        .Field("wallAvoidDistance", &WallAvoidanceCustom::wallAvoidDistance)
        .Field("mainWhiskerLen", &WallAvoidanceCustom::mainWhiskerLen)
        .Field("sideWhiskerLen", &WallAvoidanceCustom::sideWhiskerLen)
        .Field("sideWhiskerAngle", &WallAvoidanceCustom::sideWhiskerAngle);
  }

  void Awake() override;

  // Faces the velocity when moving faster than 0.005, else the heading.
  glm::vec3 GetSteering(bool& obstacleFound);
  // Zero and no obstacle when no whisker meets a wall.
  glm::vec3 GetSteering(const glm::vec3& facingDir, bool& obstacleFound);

  // The three whisker directions for a facing direction, in casting order.
  std::array<glm::vec3, 3> WhiskerDirections(const glm::vec3& facingDir) const;

 private:
  bool FindObstacle(const glm::vec3& facingDir, GenericCastHit& firstHit);
  bool CastWhiskers(const std::array<glm::vec3, 3>& dirs, GenericCastHit& firstHit);
  bool GenericCast(const glm::vec3& direction, GenericCastHit& hit, float distance) const;
  // Whether a whisker's hit is a wall: anything for a flying unit, only
  // surfaces at slopeLimit or steeper for a walking one.
  bool IsObstacle(const engine::RaycastHit& hit) const;
  static void DrawWhisker(const glm::vec3& origin, const glm::vec3& direction, float length);

  engine::Handle<MovementAIRigidbodyCustom> rb;
  engine::Handle<SteeringBasicsCustom> steeringBasics;
  // IsObstacle's bound, following the mover's slopeLimit.
  mutable steering::CachedAngleBound obstacleBound_{steering::AngleBound::kAtLeast};
  // WhiskerDirections' turns to either side, for the sideWhiskerAngle they
  // were made for (NaN: none made yet).
  mutable float sideTurnDegrees_ = std::numeric_limits<float>::quiet_NaN();
  mutable std::array<steering::HeadingTurn, 2> sideTurns_{steering::HeadingTurn(0), steering::HeadingTurn(0)};
  static constexpr float radius = 0.3f;  // reserved for a body-wide cast; nothing reads it yet
};

}  // namespace game
