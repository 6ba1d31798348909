#pragma once

// Internal to engine/physics: Bullet's dispatcher, with the step's pass over
// the broadphase pairs made for a crowd of capsules.

#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>

namespace engine::physics {

// Dispatches as btCollisionDispatcher does, pair by pair in the pair cache's
// order, with the same algorithms, manifolds and points. A pair whose
// algorithm is a capsule one (CapsuleCollisionAlgorithm) goes to it
// directly: a crowd's step holds over a thousand such pairs, and most stay
// apart, so the near callback's wrappers, result and virtual calls were most
// of their cost. Every other pair, and every pass that is not the plain
// discrete one, goes Bullet's way.
class PairDispatcher : public btCollisionDispatcher {
 public:
  using btCollisionDispatcher::btCollisionDispatcher;

  void dispatchAllCollisionPairs(btOverlappingPairCache* pairCache, const btDispatcherInfo& dispatchInfo,
                                 btDispatcher* dispatcher) override;
};

}  // namespace engine::physics
