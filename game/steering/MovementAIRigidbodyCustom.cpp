#include "game/steering/MovementAIRigidbodyCustom.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/OrientedBox.h"
#include "game/steering/SteeringBasicsCustom.h"
#include "game/steering/SteeringDebug.h"
#include "game/steering/SteeringMath.h"

namespace game {
namespace {

// How far a cast along the ground starts above it. The physics world reports
// any surface within 0.001 of a sweep's start as hit at once, whatever the
// direction, so a sweep lifted only 0.001 off the ground it stands on would
// "hit" that ground and never see the wall ahead; twice that keeps clear.
constexpr float kLiftOffPlane = 0.002f;

// IsMovingInto's bound, and the airborne wall slide's.
const steering::AngleBound kBeyondRightAngle(90, steering::AngleBound::kAbove);

}  // namespace

using steering::Angle;
using steering::IsNonZero;
using steering::kDown;
using steering::kUp;
using steering::Normalized;

void MovementAIRigidbodyCustom::Awake() { SetUp(); }

void MovementAIRigidbodyCustom::Start() { CorrectStep(); }

void MovementAIRigidbodyCustom::FixedUpdate() { CorrectStep(); }

void MovementAIRigidbodyCustom::SetUp() {
  SetUpRigidbody();
  SetUpCollider();
}

void MovementAIRigidbodyCustom::SetUpRigidbody() {
  if (engine::Rigidbody* own = GetComponent<engine::Rigidbody>()) rb3D = own;
}

void MovementAIRigidbodyCustom::SetUpCollider() {
  engine::Rigidbody* body = rb3D.Get();
  if (!body) return;
  if (auto* capsule = body->GetComponent<engine::CapsuleCollider>()) {
    col3DCapsule = capsule;
  } else if (auto* sphere = body->GetComponent<engine::SphereCollider>()) {
    col3DSphere = sphere;
  }
}

// ---------------------------------------------------------------- reading

float MovementAIRigidbodyCustom::Radius() const {
  float radius;
  if (const engine::SphereCollider* s = col3DSphere.Get()) {
    radius = s->radius;
  } else if (const engine::CapsuleCollider* c = col3DCapsule.Get()) {
    radius = c->radius;
  } else {
    return -1;
  }
  const glm::vec3 scale = rb3D->transform().LocalScale();
  return std::max({scale.x, scale.y, scale.z}) * radius;
}

MovementAIRigidbodyCustom::Shape MovementAIRigidbodyCustom::CastShape() const {
  // Each handle is resolved once: the casts ask for both, three times a step.
  const engine::Rigidbody& body = *rb3D;
  const engine::Collider* c = nullptr;
  float radius = -1;
  if (const engine::SphereCollider* s = col3DSphere.Get()) {
    c = s;
    radius = s->radius;
  } else if (const engine::CapsuleCollider* capsule = col3DCapsule.Get()) {
    c = capsule;
    radius = capsule->radius;
  }
  const glm::vec3 position = body.Position();
  if (!c) return {position, -1, position};  // no collider to read: the body's origin stands in
  // The transform may lag behind the body until the step writes it back;
  // the offset of the centre from the origin is the same either way.
  const engine::Transform& t = body.transform();
  const glm::vec3 scale = t.LocalScale();
  const glm::vec3 origin = t.Position();
  // A collider centred on its object's origin (every unit's) maps to the
  // world position the transform keeps anyway: the same floats as through
  // the world matrix, which then need not be built again after every move.
  const glm::vec3 centre = c->center == glm::vec3(0.0f) ? origin : t.TransformPoint(c->center);
  Shape shape{centre + position - origin, std::max({scale.x, scale.y, scale.z}) * radius, position};
  // A cast starts at most spherecastOffset + kLiftOffPlane from the centre,
  // so a sphere wider than that (and the slop a cast may start inside by)
  // starts inside the collider and is never stopped by it.
  if (shape.radius > spherecastOffset + kLiftOffPlane + engine::physics::kCastInsideSlop && c == body.BodyCollider())
    shape.own = c;
  return shape;
}

glm::vec3 MovementAIRigidbodyCustom::Position() const { return ConvertVector(rb3D->Position()); }

glm::vec3 MovementAIRigidbodyCustom::ColliderPosition() const { return CastShape().centre; }

engine::Transform& MovementAIRigidbodyCustom::Transform() const { return rb3D->transform(); }

float MovementAIRigidbodyCustom::RotationInRadians() const {
  return steering::YawOf(rb3D->Rotation()) * steering::kDegToRad;
}

glm::vec3 MovementAIRigidbodyCustom::RotationAsVector() const {
  return SteeringBasicsCustom::OrientationToVector(RotationInRadians());
}

glm::vec3 MovementAIRigidbodyCustom::Velocity() const { return rb3D->Velocity(); }

void MovementAIRigidbodyCustom::SetVelocity(const glm::vec3& v) { rb3D->SetVelocity(v); }

glm::quat MovementAIRigidbodyCustom::Rotation() const { return rb3D->Rotation(); }

void MovementAIRigidbodyCustom::SetRotation(const glm::quat& r) { rb3D->MoveRotation(r); }

float MovementAIRigidbodyCustom::AngularVelocity() const { return rb3D->AngularVelocity().y; }

void MovementAIRigidbodyCustom::SetAngularVelocity(float radiansPerSecond) {
  rb3D->SetAngularVelocity({0, radiansPerSecond, 0});
}

// ---------------------------------------------------------------- operations

void MovementAIRigidbodyCustom::MoveRotation(float angle) { rb3D->MoveRotation(steering::YawRotation(angle)); }

void MovementAIRigidbodyCustom::Jump(float speed) {
  engine::Rigidbody& body = *rb3D;
  if (body.useGravity) return;
  body.SetUseGravity(true);
  glm::vec3 v = body.Velocity();
  v.y = speed;
  body.SetVelocity(v);
}

glm::vec3 MovementAIRigidbodyCustom::ConvertVector(glm::vec3 v) const {
  if (!canFly) v.y = 0;
  return v;
}

glm::vec3 MovementAIRigidbodyCustom::DirOnPlane(const glm::vec3& vector, const glm::vec3& planeNormal) {
  const glm::vec3& n = planeNormal;
  return Normalized({vector.x, (-vector.x * n.x - vector.z * n.z) / n.y, vector.z});
}

bool MovementAIRigidbodyCustom::SphereCast(glm::vec3 dir, engine::RaycastHit& hit, float dist, int layerMask,
                                           const glm::vec3& planeNormal) const {
  const Shape shape = CastShape();
  dir = Normalized(dir);
  const auto found =
      engine::Physics::SphereCast(CastOrigin(shape, dir, planeNormal), shape.radius, dir, spherecastOffset + dist,
                                  static_cast<uint32_t>(layerMask), false, shape.own);
  if (!found) return false;
  // Field by field: copying the hit whole reads it back in wider pieces than
  // the cast wrote it in, and stalls on every cast.
  hit.collider = found->collider;
  hit.point = found->point;
  hit.normal = found->normal;
  hit.distance = found->distance - spherecastOffset;
  return true;
}

glm::vec3 MovementAIRigidbodyCustom::CastOrigin(const Shape& shape, const glm::vec3& dir,
                                                const glm::vec3& planeNormal) const {
  return shape.centre + planeNormal * kLiftOffPlane - dir * spherecastOffset;
}

bool MovementAIRigidbodyCustom::SphereCastFrom(const Shape& shape, glm::vec3 dir, Surface& hit, float dist,
                                               int layerMask, const glm::vec3& planeNormal) const {
  dir = Normalized(dir);
  // The corrections never ask what was hit, so the collider is not looked up.
  const auto found =
      engine::Physics::SphereCastSurface(CastOrigin(shape, dir, planeNormal), shape.radius, dir,
                                         spherecastOffset + dist, static_cast<uint32_t>(layerMask), false, shape.own);
  if (!found) return false;
  hit.normal = found->normal;
  hit.distance = found->distance - spherecastOffset;
  return true;
}

bool MovementAIRigidbodyCustom::IsWall(const glm::vec3& surfNormal) const {
  return wallBound_.Holds(slopeLimit, kUp, surfNormal);
}

bool MovementAIRigidbodyCustom::IsMovingInto(const glm::vec3& dir, const glm::vec3& normal) {
  return kBeyondRightAngle.Holds(dir, normal);
}

// ---------------------------------------------------------------- the step

void MovementAIRigidbodyCustom::CorrectStep() {
  if (canFly) return;
  engine::Rigidbody& body = *rb3D;
  // Read before gravity is switched on below: a unit that was grounded last
  // step keeps following the ground even while its velocity points up a ramp.
  const bool lookForGround = !body.useGravity || body.Velocity().y <= 0;
  wallNormal = glm::vec3(0);
  movementNormal = kUp;
  // Moves requested below wait for the physics step, so every cast of this
  // correction starts from the same shape.
  const Shape shape = CastShape();
  // Airborne unless ground is found. Nothing before FoundGround reads the
  // flag, so switching gravity on only when no ground was found ends the
  // same as switching it on first and off there, at half the calls.
  if (!lookForGround || !FollowGround(shape)) body.SetUseGravity(true);
  LimitMovementOnSteepSlopes(shape);
}

bool MovementAIRigidbodyCustom::FollowGround(const Shape& shape) {
  Surface hit;
  if (!SphereCastFrom(shape, kDown, hit, groundFollowDistance, groundCheckMask, glm::vec3(0))) return false;
  if (!IsWall(hit.normal)) {
    FoundGround(hit.normal, shape.position + kDown * hit.distance);
    return true;
  }
  // Standing on something too steep: look for ground further down its slope.
  const glm::vec3 slide = Normalized(glm::cross(glm::cross(hit.normal, kDown), hit.normal));
  const float remaining = groundFollowDistance - hit.distance;
  Surface below;
  const bool found = remaining > 0 && SphereCastFrom(shape, slide, below, remaining, groundCheckMask, glm::vec3(0)) &&
                     !IsWall(below.normal);
  if (found) FoundGround(below.normal, shape.position + slide * below.distance);
  if (hit.distance <= 0.01f) wallNormal = hit.normal;
  return found;
}

void MovementAIRigidbodyCustom::FoundGround(const glm::vec3& normal, const glm::vec3& newPos) {
  engine::Rigidbody& body = *rb3D;
  movementNormal = normal;
  body.SetUseGravity(false);
  body.MovePosition(newPos);
  const glm::vec3 v = body.Velocity();
  body.SetVelocity(DirOnPlane(v, movementNormal) * glm::length(v));
}

void MovementAIRigidbodyCustom::LimitMovementOnSteepSlopes() { LimitMovementOnSteepSlopes(CastShape()); }

void MovementAIRigidbodyCustom::LimitMovementOnSteepSlopes(const Shape& shape) {
  engine::Rigidbody& body = *rb3D;
  const glm::vec3 startVelocity = body.Velocity();
  // The body's velocity, read again only after it was set: a body that is
  // not dynamic keeps its own, so a set value is read back, never assumed.
  glm::vec3 v = startVelocity;
  if (IsNonZero(wallNormal) && IsMovingInto(startVelocity, wallNormal)) {
    body.SetVelocity(LimitVelocityOnWall(startVelocity, wallNormal));
    v = body.Velocity();
  } else {
    wallNormal = glm::vec3(0);
  }
  static constexpr engine::Color kPassColors[2] = {{0.953f, 0.898f, 0.961f, 1}, {0.612f, 0.153f, 0.69f, 1}};
  for (int pass = 0; pass < 2; ++pass) {
    const glm::vec3 dir = Normalized(v);
    const float distance = glm::length(v) * engine::Time::DeltaTime();
    if (SteeringDebug::Enabled()) {
      ++countDebug;
      SteeringDebug::Ray(shape.centre + kUp * (static_cast<float>(countDebug) * 0.05f), dir, kPassColors[pass]);
    }
    Surface hit;
    if (!SphereCastFrom(shape, dir, hit, distance, groundCheckMask, movementNormal)) return;
    if (!IsWall(hit.normal) || !IsMovingInto(dir, hit.normal)) return;
    // Up to the wall, never backwards out of it.
    body.MovePosition(shape.position + dir * std::max(0.0f, hit.distance));
    const glm::vec3 along = LimitVelocityOnWall(v, hit.normal);
    const glm::vec3 fromStart = LimitVelocityOnWall(startVelocity, hit.normal);
    if (IsNonZero(wallNormal) && (IsMovingInto(along, wallNormal) || IsMovingInto(fromStart, wallNormal))) {
      // Wedged: sliding along this wall would push into the one already touched.
      body.SetVelocity({0, body.useGravity ? v.y : 0, 0});
      return;
    }
    body.SetVelocity(along);
    wallNormal = hit.normal;
    if (pass == 0) v = body.Velocity();
  }
}

glm::vec3 MovementAIRigidbodyCustom::LimitVelocityOnWall(const glm::vec3& velocity,
                                                         const glm::vec3& planeNormal) const {
  const engine::Rigidbody& body = *rb3D;
  const glm::vec3& n = planeNormal;
  const glm::vec3 along = glm::cross(n, kDown);
  if (body.useGravity) {
    // Airborne: slide down the wall and along it, never up it. This reads
    // the body's own velocity, not the argument.
    const glm::vec3 downhill = glm::cross(along, n);
    const glm::vec3 current = body.Velocity();
    const float vy = std::min(0.0f, current.y);
    glm::vec3 h = steering::ProjectOnPlane({current.x, 0, current.z}, n);
    if (kBeyondRightAngle.Holds(downhill, h)) h = steering::Project(h, along);
    return steering::ProjectOnPlane({h.x, vy, h.z}, n);
  }
  // Grounded: keep the share of the speed that runs along the wall, on the
  // line where the ground meets it.
  const glm::vec3 flat{velocity.x, 0, velocity.z};
  const float speed = glm::length(velocity) * std::abs(std::cos(Angle(flat, along) * steering::kDegToRad));
  const glm::vec3 line = glm::cross(movementNormal, n);
  return Normalized(steering::Project(steering::Project(flat, along), line)) * speed;
}

// ---------------------------------------------------------------- debug view

void MovementAIRigidbodyCustom::StartDebugDraw() { StartRoutine(DebugDraw()); }

engine::Routine MovementAIRigidbodyCustom::DebugDraw() {
  for (;;) {
    co_await engine::NextFixedStep{};
    const glm::vec3 from = ColliderPosition();
    const glm::vec3 heading = Normalized(Velocity());
    SteeringDebug::Ray(from, heading, {1, 0, 0, 1});
    SteeringDebug::Ray(from + kUp * 0.05f, heading, {0, 1, 0, 1});
    SteeringDebug::Ray(from, wallNormal, {1, 0.92f, 0.016f, 1});
    SteeringDebug::Ray(from, movementNormal, {0, 0, 1, 1});
    ++count;
    countDebug = 0;
  }
}

}  // namespace game
