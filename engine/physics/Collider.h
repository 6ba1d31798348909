#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"
#include "engine/physics/BodyId.h"
#include "engine/physics/ContactEvent.h"
#include "engine/physics/ShapeDesc.h"

namespace engine {

class Rigidbody;
class PhysicsSystem;

// A collider gives its object a body in the scene's physics world.
//  - On an object with a Rigidbody it is that rigid body (dynamic or kinematic).
//  - Under an object with a Rigidbody it moves with its transform as a
//    kinematic body (a trigger at a machine's mouth, say).
//  - Otherwise it is static. With `bulk` it is one of thousands of static
//    boxes (leaves): kept in a grid of its own, touched by triggers and
//    queries only, never pushing or pushed.
class Collider : public Component {
 public:
  bool isTrigger = false;
  glm::vec3 center{0};
  bool bulk = false;

  template <class T>
  static void ReflectCommon(FieldBuilder<T>& f) {
    f.Field("isTrigger", &Collider::isTrigger).Field("center", &Collider::center).Field("bulk", &Collider::bulk);
  }

  Collider() = default;
  // A copy is configured like the original but has no body of its own yet.
  Collider(const Collider& other)
      : Component(other), isTrigger(other.isTrigger), center(other.center), bulk(other.bulk) {}

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  Rigidbody* AttachedRigidbody() const;
  physics::BodyId Body() const { return body_; }
  // Rebuilds the body from the fields; call after changing the shape, the
  // trigger flag or the rigid body of an enabled collider.
  void Refresh();
  // World-space bounds; empty (zero size at the object) without a body.
  glm::vec3 BoundsMin() const;
  glm::vec3 BoundsMax() const;

  // The collider's shape in its object's local space (before scale).
  virtual physics::ShapeDesc Shape() const = 0;

  // Whether a component of its own object has any of the contact calls
  // (kCallStay, kCallContact), enabled or not.
  bool OwnObjectHears(uint8_t calls) const;

 private:
  friend class PhysicsSystem;
  friend class Rigidbody;  // reaches its body's world through the collider's system
  PhysicsSystem* System() const;
  mutable PhysicsSystem* system_ = nullptr;  // the scene's; found once
  // The rigid body AttachedRigidbody last found on this object itself.
  mutable Handle<Rigidbody> ownRigidbody_;
  physics::BodyId body_;
  // Enabled since the last pose sync: the body joins the world, at the
  // object's pose of that moment, when the next step begins.
  bool joinPending_ = false;
  // The body is a BulkStatic box, as it was made: a layout places thousands
  // and need not ask the world what each is.
  bool bulkBody_ = false;
  // The calls of all the components of this collider's own object, as of
  // when the object had callsKnownFor_ components: they are only ever
  // appended, so the answer stands until the count moves. Most contacts are
  // heard by nobody, and asking each component's type was most of the
  // dispatch. Small, to fit where the subclasses' fields begin.
  mutable uint8_t ownCalls_ = kCallNone;
  mutable uint16_t callsKnownFor_ = 0;  // 0: not known (an object has its collider at least)
};

class BoxCollider : public Collider {
 public:
  glm::vec3 size{1};
  static void Reflect(FieldBuilder<BoxCollider>& f) {
    ReflectCommon(f);
    f.Field("size", &BoxCollider::size);
  }
  physics::ShapeDesc Shape() const override { return physics::ShapeDesc::Box(size * 0.5f, center); }
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
  static void Reflect(FieldBuilder<SphereCollider>& f) {
    ReflectCommon(f);
    f.Field("radius", &SphereCollider::radius);
  }
  physics::ShapeDesc Shape() const override { return physics::ShapeDesc::Sphere(radius, center); }
};

class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2;
  int direction = 1;  // 0 = x, 1 = y, 2 = z
  static void Reflect(FieldBuilder<CapsuleCollider>& f) {
    ReflectCommon(f);
    f.Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction);
  }
  physics::ShapeDesc Shape() const override { return physics::ShapeDesc::Capsule(radius, height, direction, center); }
};

// The points of one collision as its receiver hears them: as many as the
// contact event carries (at most four), held in place, so that hearing a
// collision allocates nothing. Reads like a vector of points.
class ContactPoints {
 public:
  static constexpr size_t kCapacity = std::tuple_size_v<decltype(physics::ContactEvent::points)>;

  void Add(const physics::ContactPoint& p) {
    assert(count_ < kCapacity && "ContactPoints holds at most a contact event's points");
    points_[count_++] = p;
  }
  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  const physics::ContactPoint& operator[](size_t i) const {
    assert(i < count_ && "ContactPoints index past the last point; check size() first");
    return points_[i];
  }
  const physics::ContactPoint* begin() const { return points_.data(); }
  const physics::ContactPoint* end() const { return points_.data() + count_; }

 private:
  std::array<physics::ContactPoint, kCapacity> points_{};
  uint8_t count_ = 0;
};

// What a component hears of a collision: the other collider and the points.
struct Collision {
  Collider* collider = nullptr;  // the other one
  GameObject* gameObject = nullptr;
  Rigidbody* rigidbody = nullptr;
  ContactPoints contacts;  // normals point toward the receiver
  glm::vec3 relativeVelocity{0};
};

}  // namespace engine
