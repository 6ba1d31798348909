#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Routine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "game/steering/SteeringMath.h"

namespace game {

// The physical body of a steered unit. It sits beside a Rigidbody and a
// capsule (preferred) or sphere collider and is the one place where the
// steering behaviours read the unit's position, velocity and heading and
// write its velocity and rotation. Every physics step it corrects the
// velocity the behaviours wrote: a walking unit sticks to ground found within
// groundFollowDistance, slides down surfaces steeper than slopeLimit, stops
// pushing into walls and stops dead when wedged between two of them.
//
// Grounded state is the rigid body's gravity flag: off while standing on
// ground found this step, on while airborne.
//
// The per-step correction runs after the steering units' own per-step
// routines (a later execution order, see RegisterSteering), so it always
// corrects this step's steering.
//
// Headings face the unit's local +x axis (see SteeringMath.h).
class MovementAIRigidbodyCustom : public engine::Component {
 public:
  // A flying unit keeps its height and is never corrected.
  bool canFly = false;
  bool stayGrounded = true;  // kept for scene data; nothing reads it
  float groundFollowDistance = 0.1f;
  // Layers that count as ground and walls for every cast; all but layer 2.
  int groundCheckMask = -5;
  float slopeLimit = 80;  // degrees from straight up; steeper is a wall
  // Normal of the wall the unit is pressed against; zero when none.
  glm::vec3 wallNormal{0};
  // Normal of the ground under the unit; up unless ground was found this step.
  glm::vec3 movementNormal{0, 1, 0};
  // Replaced at creation by the Rigidbody on this object, when there is one.
  engine::Handle<engine::Rigidbody> rb3D;

  static void Reflect(engine::FieldBuilder<MovementAIRigidbodyCustom>& f) {
    f.Field("canFly", &MovementAIRigidbodyCustom::canFly)
        .Field("stayGrounded", &MovementAIRigidbodyCustom::stayGrounded)
        .Field("groundFollowDistance", &MovementAIRigidbodyCustom::groundFollowDistance)
        .Field("groundCheckMask", &MovementAIRigidbodyCustom::groundCheckMask)
        .Field("slopeLimit", &MovementAIRigidbodyCustom::slopeLimit)
        .Field("rb3D", &MovementAIRigidbodyCustom::rb3D);
  }

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;

  // --- Set-up --------------------------------------------------------------
  void SetUp();
  // rb3D becomes the Rigidbody of this object, if it has one.
  void SetUpRigidbody();
  // The capsule collider on rb3D's object, else its sphere collider.
  void SetUpCollider();

  // --- Reading the body ----------------------------------------------------
  // Largest local scale component times the collider radius; -1 without a
  // capsule or sphere collider.
  float Radius() const;
  // The body's position; height 0 unless canFly.
  glm::vec3 Position() const;
  // The collider centre in world space at the body's physics position.
  glm::vec3 ColliderPosition() const;
  engine::Transform& Transform() const;
  // Yaw of the body in radians (from the Euler yaw, 0..360 degrees).
  float RotationInRadians() const;
  // The heading as a direction: (cos, 0, -sin) of RotationInRadians.
  glm::vec3 RotationAsVector() const;

  glm::vec3 Velocity() const;
  void SetVelocity(const glm::vec3& v);
  glm::vec3 RealVelocity() const { return Velocity(); }
  void SetRealVelocity(const glm::vec3& v) { SetVelocity(v); }
  glm::quat Rotation() const;
  // Requested for the next physics step, not a teleport of the transform.
  void SetRotation(const glm::quat& r);
  // The vertical component of the angular velocity, radians per second.
  float AngularVelocity() const;
  void SetAngularVelocity(float radiansPerSecond);

  // --- Operations ----------------------------------------------------------
  // Requests a rotation of `angle` degrees about the vertical axis.
  void MoveRotation(float angle);
  // A grounded unit takes off with this vertical speed; airborne, nothing.
  void Jump(float speed);
  // v with height 0 unless canFly.
  glm::vec3 ConvertVector(glm::vec3 v) const;
  // The horizontal part of vector lifted onto the plane through the origin
  // with normal planeNormal (keeping x and z), normalised. planeNormal must
  // not be horizontal.
  static glm::vec3 DirOnPlane(const glm::vec3& vector, const glm::vec3& planeNormal);
  // Sweeps a sphere of Radius() from the collider centre along dir for dist,
  // starting spherecastOffset behind it (and planeNormal * 0.002 above it).
  // The reported distance is measured from the current position: 0 when
  // touching, down to -spherecastOffset when already slightly inside.
  bool SphereCast(glm::vec3 dir, engine::RaycastHit& hit, float dist, int layerMask,
                  const glm::vec3& planeNormal) const;
  bool IsWall(const glm::vec3& surfNormal) const;
  static bool IsMovingInto(const glm::vec3& dir, const glm::vec3& normal);

  // The ground and wall corrections of the per-step routine.
  void FoundGround(const glm::vec3& normal, const glm::vec3& newPos);
  void LimitMovementOnSteepSlopes();
  glm::vec3 LimitVelocityOnWall(const glm::vec3& velocity, const glm::vec3& planeNormal) const;

  // Draws velocity, wallNormal and movementNormal into the steering debug
  // view after every physics step. Nothing in the game starts it.
  void StartDebugDraw();

  const engine::Handle<engine::SphereCollider>& SphereColliderRef() const { return col3DSphere; }
  const engine::Handle<engine::CapsuleCollider>& CapsuleColliderRef() const { return col3DCapsule; }

 private:
  // Where the casts start and how wide they are: ColliderPosition and Radius,
  // and the body's position they were read at.
  struct Shape {
    glm::vec3 centre;
    float radius;
    glm::vec3 position;
    // The body's own collider when every cast starts deep inside it, so
    // that it can never be hit: the casts skip it rather than test it.
    const engine::Collider* own = nullptr;
  };
  Shape CastShape() const;
  // Where a cast along the unit direction dir starts.
  glm::vec3 CastOrigin(const Shape& shape, const glm::vec3& dir, const glm::vec3& planeNormal) const;
  // What the corrections read of a hit, the distance as SphereCast gives it.
  struct Surface {
    glm::vec3 normal;
    float distance;
  };
  // SphereCast from a shape read beforehand: the body does not move within
  // one correction, so its casts share one reading.
  bool SphereCastFrom(const Shape& shape, glm::vec3 dir, Surface& hit, float dist, int layerMask,
                      const glm::vec3& planeNormal) const;
  void CorrectStep();
  // Whether ground was found and the unit put on it (FoundGround).
  bool FollowGround(const Shape& shape);
  void LimitMovementOnSteepSlopes(const Shape& shape);
  engine::Routine DebugDraw();

  engine::Handle<engine::SphereCollider> col3DSphere;
  engine::Handle<engine::CapsuleCollider> col3DCapsule;
  // IsWall's bound, following slopeLimit.
  mutable steering::CachedAngleBound wallBound_{steering::AngleBound::kAbove};
  int count = 0;
  int countDebug = 0;
  static constexpr float spherecastOffset = 0.051f;
};

}  // namespace game
