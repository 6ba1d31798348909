#pragma once

// Internal to engine/physics: Bullet callbacks for the world's queries. They
// filter by layer mask and trigger flag and ignore the layer matrix.

#include <btBulletDynamicsCommon.h>

#include <vector>

#include "engine/physics/RayHit.h"

namespace engine::physics {

bool AcceptsForQuery(const btBroadphaseProxy* proxy, const QueryFilter& filter);

// Whether a sphere of `radius` at `centre` (a point for radius 0) lies
// inside or overlaps the object by more than a hair.
bool StartsInside(btCollisionWorld& world, const btCollisionObject& object,
                  const btVector3& centre, float radius);

struct BulletHit {
  const btCollisionObject* object = nullptr;
  float fraction = 1.0f;
  btVector3 point{0, 0, 0};
  btVector3 normal{0, 0, 0};
};

// Nearest-hit callbacks for a cast against one mesh collider
// (btCollisionWorld::rayTestSingle and objectQuerySingle); boxes, spheres
// and capsules have exact tests of the world's own.
class RayQuery : public btCollisionWorld::RayResultCallback {
 public:
  RayQuery(const btVector3& from, const btVector3& to) : from_(from), to_(to) {}
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override;

  const BulletHit& Best() const { return best_; }

 private:
  btVector3 from_;
  btVector3 to_;
  BulletHit best_;
};

class SweepQuery : public btCollisionWorld::ConvexResultCallback {
 public:
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override;

  const BulletHit& Best() const { return best_; }

 private:
  BulletHit best_;
};

// Collects the user indices of the objects the probe really overlaps.
class OverlapQuery : public btCollisionWorld::ContactResultCallback {
 public:
  OverlapQuery(const btCollisionObject& probe, const QueryFilter& filter, std::vector<int>& out);
  bool needsCollision(btBroadphaseProxy* proxy) const override;
  btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int, int,
                           const btCollisionObjectWrapper* wrap1, int, int) override;

 private:
  const btCollisionObject& probe_;
  QueryFilter filter_;
  std::vector<int>& out_;
};

}  // namespace engine::physics
