#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"
#include "engine/physics/BodyDesc.h"
#include "engine/physics/BodyId.h"

namespace engine {

class Collider;
namespace physics {
class PhysicsWorld;
}

// Makes the collider on the same object a simulated (or kinematic) body.
// Velocities and forces go straight to the physics world; the object's
// transform follows the body after every step.
class Rigidbody : public Component {
 public:
  float mass = 1;
  float drag = 0;
  float angularDrag = 0.05f;
  bool useGravity = true;
  bool isKinematic = false;
  bool freezeRotationX = false;
  bool freezeRotationY = false;
  bool freezeRotationZ = false;

  static void Reflect(FieldBuilder<Rigidbody>& f);

  glm::vec3 Velocity() const;
  void SetVelocity(const glm::vec3& v);
  glm::vec3 AngularVelocity() const;
  void SetAngularVelocity(const glm::vec3& v);
  void SetUseGravity(bool use);
  void SetKinematic(bool kinematic);
  // Where the body is now (the transform may lag until the next step).
  glm::vec3 Position() const;
  glm::quat Rotation() const;
  // Requested for the next physics step.
  void MovePosition(const glm::vec3& p);
  void MoveRotation(const glm::quat& r);
  void AddForce(const glm::vec3& f, physics::ForceMode mode = physics::ForceMode::Force);
  void AddForceAtPosition(const glm::vec3& f, const glm::vec3& point,
                          physics::ForceMode mode = physics::ForceMode::Force);
  void AddExplosionForce(float force, const glm::vec3& centre, float radius, float upwardsModifier = 0,
                         physics::ForceMode mode = physics::ForceMode::Force);

  Collider* BodyCollider() const;

  // Colliders enabled before the rigid body joined were made static: they
  // are rebuilt as its body.
  void OnEnable() override;

 private:
  // The body and world behind this rigid body, if it has a live one.
  struct Target {
    physics::PhysicsWorld* world = nullptr;
    physics::BodyId body;
    explicit operator bool() const { return world != nullptr; }
  };
  Target Find() const;
  Target Search() const;
  // act(PhysicsWorld&, BodyId) on the target, found again first when act
  // answers that the known one has gone; false when there is none.
  template <class Act>
  bool OnTarget(Act&& act) const;

  // The target Find found last. Steering reads and writes its body a dozen
  // times a step; while that body lives, its collider is still the first
  // live one here (components are only appended, and a collider's body goes
  // when the collider is destroyed or rebuilt), so the answer stands. A copy
  // starts without one: the original's body is not the copy's.
  struct KnownTarget {
    Target target;
    KnownTarget() = default;
    KnownTarget(const KnownTarget&) {}
    KnownTarget& operator=(const KnownTarget&) { return *this; }
  };
  mutable KnownTarget known_;

  // The collider BodyCollider found last; steering asks for it several
  // times a step per body, and looking it up is a walk over the components.
  mutable Handle<Collider> collider_;
};

}  // namespace engine
