#pragma once

// Internal to engine/physics: Bullet's narrowphase for capsule-capsule,
// capsule-sphere and capsule-box pairs, in closed form (CapsuleContact.h)
// instead of Bullet's general convex search. Like Bullet's convex pairs it
// adds one point per step to the pair's persistent manifold and lets the
// manifold drop the points that drifted apart; unlike them it makes the
// manifold only once the shapes come near, so pairs whose bounds overlap
// while the shapes stay apart cost the solver and the contact scan nothing.

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>

namespace engine::physics {

struct ShapeContact;

class CapsuleCollisionAlgorithm final : public btActivatingCollisionAlgorithm {
 public:
  CapsuleCollisionAlgorithm(const btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* body0,
                            const btCollisionObjectWrapper* body1);
  ~CapsuleCollisionAlgorithm() override;

  void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                        const btDispatcherInfo& dispatchInfo, btManifoldResult* resultOut) override;
  // Bodies here never sweep continuously.
  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    return 1.0f;
  }
  void getAllContactManifolds(btManifoldArray& manifolds) override;

  // processCollision for a pair of whole bodies (no compound's child), as
  // the pair holds them: what the dispatcher's own pass over the pairs
  // calls, without the wrappers and result a pair far apart never needs.
  void Collide(const btCollisionObject* body0, const btCollisionObject* body1);

  struct CreateFunc : public btCollisionAlgorithmCreateFunc {
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                   const btCollisionObjectWrapper* body0,
                                                   const btCollisionObjectWrapper* body1) override;
  };

  // Hands the capsule pairs to `createFunc`, which must outlive the
  // dispatcher's use of it. Other pairs keep Bullet's algorithms.
  static void Register(btCollisionDispatcher& dispatcher, CreateFunc& createFunc);

  // What the contact reads of one side's shape. A pair's shapes stay the
  // same while it lasts (a collider given a new shape enters the world
  // again, as new pairs), so it is read once instead of from shapes spread
  // all over memory at every step; the pointer tells a different shape.
  struct Side {
    const btCollisionShape* shape = nullptr;
    bool box = false;
    bool sphere = false;
    int upAxis = 1;
    float radius = 0.0f;             // capsule or sphere
    float halfHeight = 0.0f;         // capsule
    btVector3 halfExtents{0, 0, 0};  // box, margin included
  };

 private:
  static const Side& Read(Side& side, const btCollisionShape* shape);
  bool WantsManifold(const ShapeContact& contact) const;
  // Adds the contact to the pair's manifold, made if it has none, and
  // drops the points that drifted apart.
  void Keep(const ShapeContact& contact, const btCollisionObject* body0, const btCollisionObject* body1,
            btManifoldResult& resultOut);

  Side side0_;
  Side side1_;
  // Made once the shapes first come within the breaking threshold, kept
  // while the pair lasts.
  btPersistentManifold* manifold_ = nullptr;
  btScalar breakingThreshold_ = 0.0f;
  bool ownsManifold_ = false;   // false when a compound shares its manifold with us
  bool mayHoldPoints_ = false;  // false once a refresh left the manifold empty
};

}  // namespace engine::physics
