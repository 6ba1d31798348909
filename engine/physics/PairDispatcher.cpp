#include "engine/physics/PairDispatcher.h"

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

#include <typeinfo>

#include "engine/physics/CapsuleCollisionAlgorithm.h"

namespace engine::physics {
namespace {

// As btCollisionDispatcher::needsCollision decides, without the virtual call.
bool BothCollide(const btCollisionObject& a, const btCollisionObject& b) {
  if (!a.isActive() && !b.isActive()) return false;
  return a.checkCollideWith(&b) && b.checkCollideWith(&a);
}

}  // namespace

void PairDispatcher::dispatchAllCollisionPairs(btOverlappingPairCache* pairCache, const btDispatcherInfo& dispatchInfo,
                                               btDispatcher* dispatcher) {
  // Sorted pairs, swept contacts or a near callback of someone else's keep
  // Bullet's pass, which knows them.
  if (dispatchInfo.m_dispatchFunc != btDispatcherInfo::DISPATCH_DISCRETE ||
      dispatchInfo.m_deterministicOverlappingPairs || getNearCallback() != defaultNearCallback) {
    btCollisionDispatcher::dispatchAllCollisionPairs(pairCache, dispatchInfo, dispatcher);
    return;
  }
  btBroadphasePairArray& pairs = pairCache->getOverlappingPairArray();
  for (int i = 0; i < pairs.size(); ++i) {
    btBroadphasePair& pair = pairs[i];
    btCollisionAlgorithm* algorithm = pair.m_algorithm;
    // A pair meets its algorithm in the near callback, at its first pass.
    if (!algorithm || typeid(*algorithm) != typeid(CapsuleCollisionAlgorithm)) {
      defaultNearCallback(pair, *this, dispatchInfo);
      continue;
    }
    const auto* body0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* body1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (!BothCollide(*body0, *body1)) continue;
    static_cast<CapsuleCollisionAlgorithm*>(algorithm)->Collide(body0, body1);
  }
}

}  // namespace engine::physics
