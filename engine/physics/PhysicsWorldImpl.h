#pragma once

// Internal to engine/physics: the state behind PhysicsWorld. Bullet bodies
// live in Bullet's world; BulkStatic boxes live in the grid. Both are reached
// through one table of generational slots.

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "engine/physics/BroadphaseFilter.h"
#include "engine/physics/BulkBoxGrid.h"
#include "engine/physics/CapsuleCollisionAlgorithm.h"
#include "engine/physics/CastGrid.h"
#include "engine/physics/ContactSolver.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/DynamicsWorld.h"
#include "engine/physics/PairDispatcher.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/ScaledShape.h"
#include "engine/physics/SweepBroadphase.h"

namespace engine::physics {

// What only bodies kept in Bullet need.
struct BulletBody {
  ShapeDesc shapeDesc;  // as created, without mesh data
  ScaledShape shape;
  glm::vec3 movePosition{0.0f};
  glm::quat moveRotation{1.0f, 0.0f, 0.0f, 0.0f};
  std::unique_ptr<btTriangleMesh> mesh;
  std::unique_ptr<btCollisionShape> collisionShape;
  std::unique_ptr<btCollisionObject> object;

  btRigidBody* Rigid() const { return btRigidBody::upcast(object.get()); }
};

// What only BulkStatic boxes need, beside their grid entry: what a layout
// reads and writes of every leaf it places, kept small and apart from the
// rest, since a level holds thousands.
struct BulkPart {
  Pose pose;
  // The box with the scale applied, as ScaleShape gives it, worked out when
  // the scale is set: a layout moves thousands of leaves whose scale stays.
  glm::vec3 scaledHalfExtents{0.5f};
  glm::vec3 scaledCenter{0.0f};
  // scaledCenter is +0 in every lane, as a leaf's is.
  bool centred = true;

  // The box in the world at the pose. Turning a +0 offset by any finite
  // rotation gives +0 in every lane, so a centred box skips the turn and
  // adds the +0 itself, to the bit the same centre.
  OrientedBox Box() const {
    const glm::vec3 offset = centred ? glm::vec3(0.0f) : pose.rotation * scaledCenter;
    return OrientedBox{pose.position + offset, glm::mat3_cast(pose.rotation), scaledHalfExtents};
  }
};

// A BulkStatic box as created, before scale: read again only when the scale
// changes.
struct BulkShape {
  glm::vec3 halfExtents{0.5f};
  glm::vec3 center{0.0f};

  // As ScaleShape scales a box.
  void Scale(const glm::vec3& scale, BulkPart& part) const {
    part.scaledHalfExtents = halfExtents * glm::abs(scale);
    part.scaledCenter = center * scale;
    const glm::vec3& c = part.scaledCenter;
    part.centred = c == glm::vec3(0.0f) && !std::signbit(c.x) && !std::signbit(c.y) && !std::signbit(c.z);
  }
};

struct BodySlot {
  uint32_t generation = 1;
  // Moves on whenever the body leaves the world (disabled or destroyed).
  uint32_t contactStamp = 0;
  uint32_t nextFree = BodyId::kNoIndex;
  BodyKind kind = BodyKind::Static;
  bool alive = false;
  bool enabled = false;
  bool inWorld = false;  // in Bullet's world
  bool isTrigger = false;
  bool useGravity = true;
  bool moveQueued = false;
  bool hasMovePosition = false;
  bool hasMoveRotation = false;
  // bullet's shape sits at the body's origin (its scaled centre is zero):
  // the origin is then the position, and the shape need not be read for it.
  // Kept beside the flags above, in room the slot had spare.
  bool centred = true;
  uint32_t layer = 0;
  float mass = 1.0f;
  uint64_t userData = 0;
  int32_t bulkIndex = -1;
  int32_t probeIndex = -1;             // position in Impl::probes while enabled and moving
  std::unique_ptr<BulletBody> bullet;  // null for BulkStatic
  // bullet's object when it is a rigid body, kept at hand: the accessors
  // steering calls every step per unit reach the body in one hop instead of
  // three. Only the moving bodies get it, so a slot stays one cache line.
  btRigidBody* rigid = nullptr;

  btRigidBody* Rigid() const { return rigid; }
  btCollisionObject* Object() const { return rigid ? rigid : bullet->object.get(); }
  bool IsRigid() const { return kind == BodyKind::Kinematic || kind == BodyKind::Dynamic; }
};

// Builds the Bullet shape of a collider (and the triangle mesh it reads).
std::unique_ptr<btCollisionShape> BuildCollisionShape(const ScaledShape& shape, btTriangleMesh* mesh);
// Returns null, after logging, when the data holds no usable triangle.
std::unique_ptr<btTriangleMesh> BuildTriangleMesh(const ShapeDesc& desc);

struct PhysicsWorld::Impl {
  Impl();
  ~Impl();

  btDefaultCollisionConfiguration config;
  // Declared before the dispatcher, which keeps a pointer to it.
  CapsuleCollisionAlgorithm::CreateFunc capsulePairs;
  PairDispatcher dispatcher;
  SweepBroadphase broadphase;
  ContactSolver solver;
  DynamicsWorld dynamics;
  // The world as the rest of the module reads it: Bullet's own type.
  btDiscreteDynamicsWorld& world = dynamics;
  BroadphaseFilter filter;
  LayerMatrix layers;
  glm::vec3 gravity{0.0f, -9.81f, 0.0f};

  std::vector<BodySlot> slots;
  uint32_t freeHead = BodyId::kNoIndex;
  size_t bodyCount = 0;
  // Mutable so that a box made unplaced can be placed when first read.
  mutable BulkBoxGrid bulk;
  std::vector<BulkPart> bulkParts;    // by grid index
  std::vector<BulkShape> bulkShapes;  // by grid index
  std::vector<uint32_t> probes;       // enabled kinematic and dynamic bodies
  std::vector<BodyId> pendingMoves;
  ContactTracker tracker;
  std::vector<ContactEvent> events;
  std::function<void(float)> preStep;
  std::vector<int> overlapScratch;  // slot indices found by an overlap query, reused
  // What ray and sphere casts see of the Bullet bodies, rebuilt at the first
  // cast after a change: statics when one enters, leaves or moves; moving
  // bodies likewise and after every step.
  mutable CastGrid castStatics;
  mutable CastGrid castMovers;
  mutable bool castStaticsStale = true;
  mutable bool castMoversStale = true;
  mutable uint64_t castGridsBuilt = 0;  // counts the rebuilds of either grid

  BodySlot* Find(BodyId id);
  const BodySlot* Find(BodyId id) const;
  BodyId IdOf(uint32_t index) const { return {index, slots[index].generation}; }
  uint32_t AllocateSlot();

  void BuildBulletBody(BodySlot& s, const BodyDesc& desc);
  void CreateBulk(BodySlot& s, uint32_t index, const PhysicsWorld::BulkBoxDesc& desc, bool enabled);
  // The body's grid entry, its box worked out first if it has none yet.
  const BulkBox& PlacedBulk(const BodySlot& s) const;
  void BuildShape(BodySlot& s);
  void Enable(BodySlot& s);
  void Disable(BodySlot& s);
  void AddToWorld(BodySlot& s);
  void RemoveFromWorld(BodySlot& s);
  void Reinsert(BodySlot& s);
  void AddProbe(BodySlot& s, uint32_t index);
  void RemoveProbe(BodySlot& s);
  void ApplyGravityFlag(BodySlot& s);
  // The body's entry in the casts' grids is out of date.
  void CastsStale(const BodySlot& s) { (s.kind == BodyKind::Static ? castStaticsStale : castMoversStale) = true; }

  btTransform ColliderTransform(const BodySlot& s, const glm::vec3& position, const glm::quat& rotation) const;
  Pose PoseOf(const BodySlot& s) const;
  WorldShape WorldShapeOf(const BodySlot& s) const;
  OrientedBox BulkBoxOf(const BodySlot& s) const;

  void ApplyPendingMoves();
  void GatherContacts();
  void GatherManifolds();
  void GatherBulkTouches();
  // A touch of slots i and j, without points yet. The touch keeps the lower
  // slot as a: `swapped` says whether that is j, so that the points' normals
  // (from j toward i) must be turned.
  Touch& AddTouch(uint32_t i, uint32_t j, bool& swapped);

  bool AcceptsBulk(const BulkBox& box, const QueryFilter& filter) const;
  bool Accepts(const CastEntry& entry, const QueryFilter& filter) const;
  void RefreshCastGrids() const;
  // Fills a fresh entry (as CastGrid::Add gives it) for the body.
  void FillCastEntry(const BodySlot& s, CastEntry& e) const;
  // Calls fn(const CastEntry&) for each Bullet body the filter accepts whose
  // bounds the cast (a ray for radius 0) may reach, in no fixed order.
  template <class Fn>
  void ForEachOnCast(const glm::vec3& origin, float radius, const glm::vec3& dir, float length,
                     const QueryFilter& filter, Fn&& fn) const;
  // One cast against one Bullet body: exact for boxes, spheres and
  // capsules, Bullet's own for meshes.
  std::optional<BoxCastHit> CastBody(const CastEntry& entry, const glm::vec3& origin, float radius,
                                     const glm::vec3& dir, float length) const;
  // The nearest hit, made in `out` (empty on the way in); of hits at the
  // same distance the lowest slot's, so the answer never depends on the
  // order the bodies were visited in.
  void NearestBulletHit(std::optional<RayHit>& out, const glm::vec3& origin, float radius, const glm::vec3& dir,
                        float length, const QueryFilter& filter) const;
  // --- Casts: what the ground, wall and whisker casts share --------------
  // Calls fn(const CastEntry&) for each Bullet body the filter accepts whose
  // cast bounds overlap the region, in no fixed order.
  template <class Fn>
  void ForEachInRegion(const Aabb& region, const QueryFilter& filter, Fn&& fn) const;
  // NearestBulletHit over entries already gathered (for a region covering
  // this cast's), skipping those whose bounds miss the cast's own.
  void NearestAmong(std::optional<RayHit>& out, const std::vector<const CastEntry*>& entries, const glm::vec3& origin,
                    float radius, const glm::vec3& dir, float length) const;
  // Replaces best with the nearest BulkStatic box the cast meets strictly
  // nearer than it (within length when there is no best).
  void NearerBulkHit(std::optional<RayHit>& best, const glm::vec3& origin, float radius, const glm::vec3& dir,
                     float length, const QueryFilter& filter) const;
  // The bodies a fan of casts may reach (CastFan), gathered once for all
  // its legs; kept to spare the allocations.
  mutable std::vector<const CastEntry*> fanCandidates;
  // The bodies the filter accepts around the last single cast, gathered for
  // its bounds grown by a margin. A walking unit casts for ground and then
  // along its velocity from nearly the same place, so its later casts read
  // this short list instead of the grids. Good while the grids are not
  // rebuilt and the filter is the same.
  struct CastNeighbourhood {
    Aabb reach;
    QueryFilter filter;  // with a vanished ignoreBody already dropped
    uint64_t grids = 0;  // castGridsBuilt at the gathering
    bool gathered = false;
    std::vector<const CastEntry*> entries;
  };
  mutable CastNeighbourhood castNeighbourhood;
  // ForEachInRegion through the neighbourhood, gathered anew unless the
  // last one covers the region; the same entries in the same order.
  template <class Fn>
  void ForEachNear(const Aabb& region, const QueryFilter& filter, Fn&& fn) const;

  // Sorted, unique slot indices to handles, without the filter's ignored body.
  void ToIds(std::vector<int>& indices, const QueryFilter& filter, std::vector<BodyId>& out) const;
  RayHit MakeHit(uint32_t index, const glm::vec3& point, const glm::vec3& normal, float distance) const;
};

}  // namespace engine::physics
