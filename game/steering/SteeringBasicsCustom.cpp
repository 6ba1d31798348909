#include "game/steering/SteeringBasicsCustom.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/steering/SteeringDebug.h"
#include "game/steering/SteeringMath.h"

namespace game {

using steering::Normalized;

void SteeringBasicsCustom::Awake() { rb = GetComponent<MovementAIRigidbodyCustom>(); }

void SteeringBasicsCustom::Steer(const glm::vec3& linearAcceleration) {
  // The body is resolved once for the read and the write: every unit
  // steers every step.
  engine::Rigidbody& body = *rb->rb3D;
  glm::vec3 v = body.Velocity() + linearAcceleration * engine::Time::DeltaTime();
  // Capped along Normalized(v), whose length is the one compared here (the
  // root taken in float or in double rounds alike): one root, not two.
  const float speed = glm::length(v);
  if (speed > maxVelocity) v = (speed > 0.00001f ? v / speed : glm::vec3(0)) * maxVelocity;
  body.SetVelocity(v);
}

glm::vec3 SteeringBasicsCustom::Seek(const glm::vec3& targetPosition, float maxSeekAccel) const {
  return Normalized(targetPosition - transform().Position()) * maxSeekAccel;
}

glm::vec3 SteeringBasicsCustom::Arrive(glm::vec3 targetPosition) {
  MovementAIRigidbodyCustom& mover = *rb;
  if (SteeringDebug::Enabled()) SteeringDebug::Line(transform().Position(), targetPosition, {0, 1, 1, 1});
  // Target and body position both come from the mover, not the transform, so that a walking unit's
  // height adds nothing to the distance.
  targetPosition = mover.ConvertVector(targetPosition);
  const glm::vec3 offset = targetPosition - mover.Position();
  const float distance = glm::length(offset);
  // The velocity is zeroed directly, and the zero returned gives a following Steer nothing to add.
  if (distance < targetRadius) {
    mover.SetVelocity(glm::vec3(0));
    return glm::vec3(0);
  }
  // With the defaults, distance 0.5 gives speed 3.5 * 0.5 / 1 = 1.75; from rest that asks for 1.75
  // / 0.1 = 17.5, which the cap below cuts to 10.
  const float speed = distance > slowRadius ? maxVelocity : maxVelocity * distance / slowRadius;
  const glm::vec3 desired = Normalized(offset) * speed;
  glm::vec3 acceleration = (desired - mover.Velocity()) * (1 / timeToTarget);
  if (glm::length(acceleration) > maxAcceleration) acceleration = Normalized(acceleration) * maxAcceleration;
  return acceleration;
}

glm::vec3 SteeringBasicsCustom::Interpose(const MovementAIRigidbodyCustom& target1,
                                          const MovementAIRigidbodyCustom& target2) {
  const glm::vec3 mid = (target1.Position() + target2.Position()) / 2.0f;
  // Seconds to reach the present midpoint at full speed, used to extrapolate both movers: 7 units
  // at 3.5 looks 2 seconds ahead.
  const float t = glm::distance(mid, transform().Position()) / maxVelocity;
  const glm::vec3 predicted1 = target1.Position() + target1.Velocity() * t;
  const glm::vec3 predicted2 = target2.Position() + target2.Velocity() * t;
  return Arrive((predicted1 + predicted2) / 2.0f);
}

std::optional<glm::quat> SteeringBasicsCustom::FacingRotation(const glm::vec3& direction) {
  // A direction has a facing when Normalized makes a unit vector of it:
  // longer than its threshold, and not so long that its length overflows.
  // The yaw does not depend on the length, so the direction is not scaled
  // to unit first: the facing's root and three divisions fewer per unit.
  const float squared = (direction.x * direction.x + direction.y * direction.y) + direction.z * direction.z;
  const auto length = static_cast<float>(std::sqrt(static_cast<double>(squared)));
  if (!(length > 0.00001f && std::isfinite(length))) return std::nullopt;
  return steering::FacingYawRotation(direction);
}

void SteeringBasicsCustom::LookWhereYoureGoing() {
  // The body is resolved once for the read and the turn.
  engine::Rigidbody& body = *rb->rb3D;
  if (const std::optional<glm::quat> facing = FacingRotation(body.Velocity())) body.MoveRotation(*facing);
}

void SteeringBasicsCustom::LookAtDirection(const glm::vec3& direction) {
  if (const std::optional<glm::quat> facing = FacingRotation(direction)) rb->SetRotation(*facing);
}

void SteeringBasicsCustom::LookAtDirection(const glm::quat& toRotation) {
  LookAtDirection(steering::YawOf(toRotation));
}

void SteeringBasicsCustom::LookAtDirection(float toRotation) {
  const float current = steering::YawOf(rb->Rotation());
  // The fraction applies to the angle still left, so the turn eases out: turnSpeed 20 at a 0.02
  // second step covers 0.4 of it. LerpAngle clamps the fraction, so a long step lands on the
  // target yaw without overshooting.
  const float yaw = steering::LerpAngle(current, toRotation, engine::Time::DeltaTime() * turnSpeed);
  rb->SetRotation(steering::YawRotation(yaw));
}

bool SteeringBasicsCustom::IsFacing(const glm::vec3& target, float cosineValue) const {
  const glm::vec3 facing = Normalized(transform().Right());
  // Height counts here. A target at the unit's own position gives a zero vector and a dot product
  // of 0, which passes when cosineValue is 0 or less.
  const glm::vec3 toTarget = Normalized(target - transform().Position());
  return glm::dot(facing, toTarget) >= cosineValue;
}

glm::vec3 SteeringBasicsCustom::OrientationToVector(float orientation) {
  return steering::HeadingOfOrientation(orientation);
}

float SteeringBasicsCustom::VectorToOrientation(const glm::vec3& direction, bool is3DGameObj) {
  // The minus sign makes this the inverse of OrientationToVector: (0, 0, 1) gives -pi/2, which
  // maps back to (0, 0, 1).
  if (is3DGameObj) return -std::atan2(direction.z, direction.x);
  return std::atan2(direction.y, direction.x);
}

void SteeringBasicsCustom::DebugCross(const glm::vec3& position, float size, const engine::Color& color, float duration,
                                      bool depthTest) {
  if (!SteeringDebug::Enabled()) return;
  const float half = size * 0.5f;
  for (const glm::vec3 axis : {glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1)})
    SteeringDebug::Line(position - axis * half, position + axis * half, color, duration, depthTest);
}

}  // namespace game
