#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/Aabb.h"
#include "engine/physics/BodyDesc.h"
#include "engine/physics/BodyId.h"
#include "engine/physics/ContactEvent.h"
#include "engine/physics/LayerMatrix.h"
#include "engine/physics/RayHit.h"

namespace engine::physics {

struct Pose {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// The rigid-body world: bodies, one fixed step at a time, contact events read
// after the step, and queries. Main thread only.
//
// Contacts. After each Step, Events() lists what touched in that step, as
// enter/stay/exit per pair. A pair counts as touching when some contact
// point has a negative distance (a real overlap, not mere proximity). Trigger
// events come for any pair where at least one body is a trigger, triggers
// included (two triggers see each other), provided one of the two is
// kinematic or dynamic. Collision events come for pairs of non-triggers where
// at least one is dynamic. Static-static pairs are never tested, and neither
// are pairs whose layers ignore each other. BulkStatic boxes report trigger
// contacts only. A body that is disabled or destroyed ends its pairs
// silently: no exit event follows, and re-enabling it while it still
// overlaps gives a fresh enter.
//
// Queries see enabled bodies whose layer is in the filter's mask, regardless
// of the layer matrix, and never the filter's ignoreBody; bodies created,
// enabled or moved since the last Step are seen at once. A ray or sphere that
// starts inside a collider (deeper than half a millimetre) does not hit that
// collider, so casting from inside one's own collider is harmless. One that
// starts in touch with a collider's surface hits it at distance 0 when it
// moves into it, and not at all when it moves along the surface or away from
// it: a unit resting on the ground, casting ahead, finds the wall beyond
// rather than the ground under it. Boxes, spheres and capsules are swept
// exactly, with sharp edges. Of the bodies other than BulkStatic ones hit at
// exactly the same distance, the one with the lowest handle index answers,
// whatever the order they were made, moved or stepped in; a BulkStatic box
// answers only when it is strictly nearer than all of them.
//
// Handles: every call taking a BodyId expects a valid one (asserted); in a
// release build a stale handle is ignored and getters return defaults.
class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // --- Bodies ------------------------------------------------------------------
  // Mesh shapes are for Static bodies, box shapes only for BulkStatic ones.
  // A dynamic body's mass must be positive (logged, and 1 used, otherwise).
  BodyId Create(const BodyDesc& desc);
  // What a BulkStatic box keeps of its description: a layout makes
  // thousands (a level's fresh leaves), and the rest of a BodyDesc is only
  // filled in to be ignored.
  struct BulkBoxDesc {
    glm::vec3 halfExtents{0.5f};
    glm::vec3 center{0.0f};
    bool isTrigger = false;
    uint32_t layer = 0;  // 0..31
    // Pose of the body's origin and the object's lossy scale.
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    uint64_t userData = 0;
  };
  // The body Create makes of a disabled BulkStatic box: to be laid by
  // PlaceBulk (or enabled where it was made).
  BodyId CreateUnplacedBulk(const BulkBoxDesc& desc);
  // Stale handles are ignored.
  void Destroy(BodyId id);
  bool IsValid(BodyId id) const;
  size_t BodyCount() const;
  // Room for this many bodies without reallocating.
  void Reserve(size_t bodies);

  // A disabled body is out of the world: no contacts, no queries, no motion.
  void SetEnabled(BodyId id, bool enabled);
  bool IsEnabled(BodyId id) const;

  // Teleports the body's origin (velocities are kept). For static and
  // BulkStatic bodies this refreshes that body's bounds only.
  void SetPose(BodyId id, const glm::vec3& position, const glm::quat& rotation);
  // Lays a BulkStatic box afresh, at the pose and on the layer, enabled: as
  // though it had been disabled, moved and enabled again, so the contacts it
  // had end (the next step reports them as new). One call where a layout of
  // thousands of leaves would make four.
  void PlaceBulk(BodyId id, const glm::vec3& position, const glm::quat& rotation, uint32_t layer);
  Pose GetPose(BodyId id) const;
  // GetPose(id).position, without working out the rotation when it is not
  // needed (a collider centred on its body).
  glm::vec3 GetPosition(BodyId id) const;
  // Rebuilds the collider for a new lossy scale.
  void SetScale(BodyId id, const glm::vec3& scale);
  // Bounds of the collider in world space.
  Aabb WorldBounds(BodyId id) const;

  BodyKind Kind(BodyId id) const;
  uint64_t UserData(BodyId id) const;
  void SetLayer(BodyId id, uint32_t layer);
  uint32_t Layer(BodyId id) const;
  void SetTrigger(BodyId id, bool isTrigger);
  bool IsTrigger(BodyId id) const;

  // --- Rigid bodies (kinematic and dynamic) --------------------------------
  // Switches a body between Kinematic and Dynamic. Becoming kinematic stops it.
  void SetKinematic(BodyId id, bool kinematic);
  bool IsKinematic(BodyId id) const;
  void SetUseGravity(BodyId id, bool useGravity);
  bool UsesGravity(BodyId id) const;
  void SetMass(BodyId id, float mass);
  float Mass(BodyId id) const;
  // World-space velocities. Setting them wakes the body; a kinematic body's
  // velocity is derived from its moves instead.
  void SetVelocity(BodyId id, const glm::vec3& velocity);
  glm::vec3 Velocity(BodyId id) const;
  void SetAngularVelocity(BodyId id, const glm::vec3& radiansPerSecond);
  glm::vec3 AngularVelocity(BodyId id) const;

  // Requests the body's origin (or rotation) for the next step. A kinematic
  // body travels there during the step with the velocity that takes it there;
  // a dynamic body is put there at the start of the step, keeping its velocity.
  void MovePosition(BodyId id, const glm::vec3& position);
  void MoveRotation(BodyId id, const glm::quat& rotation);

  // Velocity, SetVelocity, GetPosition, the rotation and MoveRotation for a
  // holder of an id that may have gone (a rigid body remembering its
  // collider's body): false, with nothing done, once the body is gone, so
  // that one lookup answers both questions. Steering makes a dozen of these
  // calls a step per unit.
  bool TryVelocity(BodyId id, glm::vec3& velocity) const;
  bool TrySetVelocity(BodyId id, const glm::vec3& velocity);
  bool TryGetPosition(BodyId id, glm::vec3& position) const;
  // GetPose(id).rotation, without the position a facing does not need.
  bool TryGetRotation(BodyId id, glm::quat& rotation) const;
  bool TryMoveRotation(BodyId id, const glm::quat& rotation);

  // Forces act on dynamic bodies only and wake them (see ForceMode). The
  // point of AddForceAtPosition is in world space.
  void AddForce(BodyId id, const glm::vec3& force, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(BodyId id, const glm::vec3& force, const glm::vec3& point,
                          ForceMode mode = ForceMode::Force);
  // A push away from `centre`, applied at the collider's point closest to it
  // (its centre of mass when the centre is inside), falling off linearly with
  // that point's distance from the centre to nothing at `radius`; radius 0
  // means full strength at any distance. upwardsModifier lowers the centre by
  // that much for the direction only, tilting the push upward.
  void AddExplosionForce(BodyId id, float force, const glm::vec3& centre, float radius,
                         float upwardsModifier = 0.0f, ForceMode mode = ForceMode::Force);

  // --- World -----------------------------------------------------------------
  void SetGravity(const glm::vec3& gravity);
  glm::vec3 Gravity() const;
  const LayerMatrix& Layers() const;
  // Refreshes the filters of every existing body.
  void IgnoreLayerCollision(uint32_t a, uint32_t b, bool ignore = true);

  // Runs first in every Step, before pending moves are applied.
  void SetPreStepCallback(std::function<void(float dt)> callback);
  // Exactly one fixed step of dt seconds (dt > 0; the caller owns the
  // accumulator). Order: pre-step callback, pending moves, simulation,
  // contact gathering.
  void Step(float dt);
  // The contact events of the last Step, sorted by (kind, a, b).
  const std::vector<ContactEvent>& Events() const;

  // --- Queries ---------------------------------------------------------------
  // `direction` need not be unit length; a zero direction hits nothing.
  std::optional<RayHit> Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                float maxDistance, QueryFilter filter = {}) const;
  // Every body the ray hits (its nearest hit each), nearest first.
  void RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                  std::vector<RayHit>& out, QueryFilter filter = {}) const;
  // Sweeps a sphere; RayHit::distance is how far its centre travelled.
  std::optional<RayHit> SphereCast(const glm::vec3& origin, float radius,
                                   const glm::vec3& direction, float maxDistance,
                                   QueryFilter filter = {}) const;
  // A fan of casts from one origin, as a unit's whiskers: sweeps of one
  // sphere (rays for radius 0) along each leg in order, each leg answered
  // exactly as SphereCast (Raycast) would answer it alone. visit(context,
  // leg, hit) hears each leg's nearest hit (null when it meets nothing) and
  // returns true to end the fan, so later legs cost nothing. The bodies the
  // legs may reach are looked up once for all of them. The visitor must not
  // change the world. At most kMaxFanLegs legs.
  struct CastLeg {
    glm::vec3 direction{0.0f};  // need not be unit length; zero meets nothing
    float maxDistance = 0.0f;
  };
  static constexpr size_t kMaxFanLegs = 8;
  using LegVisitor = bool (*)(void* context, size_t leg, const RayHit* hit);
  void CastFan(const glm::vec3& origin, float radius, std::span<const CastLeg> legs, LegVisitor visit,
               void* context, QueryFilter filter = {}) const;
  // Bodies overlapping the volume, by slot index; `out` is replaced.
  void OverlapSphere(const glm::vec3& centre, float radius, std::vector<BodyId>& out,
                     QueryFilter filter = {}) const;
  void OverlapBox(const glm::vec3& centre, const glm::vec3& halfExtents,
                  const glm::quat& rotation, std::vector<BodyId>& out,
                  QueryFilter filter = {}) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine::physics
