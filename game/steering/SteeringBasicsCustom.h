#pragma once

#include <deque>
#include <optional>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "game/steering/MovementAIRigidbodyCustom.h"

namespace game {

// The steering toolbox of a unit: turns a desired linear acceleration into
// the body's new velocity (Steer), computes the elementary accelerations
// (Seek, Arrive, Interpose), turns the unit to face its motion and answers
// facing questions. Needs a MovementAIRigidbodyCustom on the same object.
// Accelerations are world units per second squared; every call reads the
// body afresh and is meant for the physics step.
class SteeringBasicsCustom : public engine::Component {
 public:
  float maxVelocity = 3.5f;        // speed cap of Steer, full speed of Arrive
  float maxAcceleration = 10;      // default of Seek, cap of Arrive
  float turnSpeed = 20;            // fraction per second of the gradual turn
  float targetRadius = 0.005f;     // Arrive stops inside this distance
  float slowRadius = 1;            // Arrive slows down inside this distance
  float timeToTarget = 0.1f;       // seconds Arrive takes to reach its desired velocity
  bool smoothing = true;           // kept for scene data; nothing reads it
  int numSamplesForSmoothing = 5;  // kept for scene data; nothing reads it
  // The unit's mover, set at creation to the one on this object.
  engine::Handle<MovementAIRigidbodyCustom> rb;

  static void Reflect(engine::FieldBuilder<SteeringBasicsCustom>& f) {
    f.Field("maxVelocity", &SteeringBasicsCustom::maxVelocity)
        .Field("maxAcceleration", &SteeringBasicsCustom::maxAcceleration)
        .Field("turnSpeed", &SteeringBasicsCustom::turnSpeed)
        .Field("targetRadius", &SteeringBasicsCustom::targetRadius)
        .Field("slowRadius", &SteeringBasicsCustom::slowRadius)
        .Field("timeToTarget", &SteeringBasicsCustom::timeToTarget)
        .Field("smoothing", &SteeringBasicsCustom::smoothing)
        .Field("numSamplesForSmoothing", &SteeringBasicsCustom::numSamplesForSmoothing);
  }

  void Awake() override;

  // Adds acceleration * step time to the velocity, capped at maxVelocity.
  // All three components take part.
  void Steer(const glm::vec3& linearAcceleration);
  // Full acceleration straight at the target, vertical component included.
  glm::vec3 Seek(const glm::vec3& targetPosition, float maxSeekAccel) const;
  glm::vec3 Seek(const glm::vec3& targetPosition) const { return Seek(targetPosition, maxAcceleration); }
  // Slows down inside slowRadius and stops the body (returning zero) inside
  // targetRadius. A walking unit ignores the target's height.
  glm::vec3 Arrive(glm::vec3 targetPosition);
  // Arrives at the point midway between where the two movers will be.
  glm::vec3 Interpose(const MovementAIRigidbodyCustom& target1, const MovementAIRigidbodyCustom& target2);

  // Faces the body's velocity at once; at rest the rotation stays.
  void LookWhereYoureGoing();
  // Faces a direction at once; a (near) zero direction changes nothing.
  void LookAtDirection(const glm::vec3& direction);
  // Turns gradually toward the yaw of the rotation.
  void LookAtDirection(const glm::quat& toRotation);
  // Turns gradually toward a yaw in degrees, the shorter way round.
  void LookAtDirection(float toRotation);

  // Whether the target lies within 90 degrees of the unit's heading (+x).
  bool IsInFront(const glm::vec3& target) const { return IsFacing(target, 0); }
  // Whether the cosine of the angle between heading and target is at least cosineValue.
  bool IsFacing(const glm::vec3& target, float cosineValue) const;

  // (cos, 0, -sin) of an orientation in radians.
  static glm::vec3 OrientationToVector(float orientation);
  // The orientation in radians of a direction: its heading yaw about the
  // vertical axis for 3D objects, the angle in the x-y plane otherwise.
  static float VectorToOrientation(const glm::vec3& direction, bool is3DGameObj);
  // Three lines through position along the world axes, size long each.
  static void DebugCross(const glm::vec3& position, float size, const engine::Color& color, float duration,
                         bool depthTest);

 private:
  // The rotation that faces a direction; nothing for a (near) zero one.
  static std::optional<glm::quat> FacingRotation(const glm::vec3& direction);

  std::deque<glm::vec3> velocitySamples;  // reserved for smoothing the facing; nothing reads it yet
};

}  // namespace game
