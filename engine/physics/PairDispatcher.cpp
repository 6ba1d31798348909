#include "engine/physics/PairDispatcher.h"

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

#include <cassert>
#include <cstddef>
#include <initializer_list>
#include <typeinfo>

#include "engine/physics/CapsuleCollisionAlgorithm.h"

namespace engine::physics {
namespace {

// As btCollisionDispatcher::needsCollision decides, without the virtual call.
bool BothCollide(const btCollisionObject& a, const btCollisionObject& b) {
  if (!a.isActive() && !b.isActive()) return false;
  return a.checkCollideWith(&b) && b.checkCollideWith(&a);
}

// The lines of Bullet's collision object a pair reads: the transform (the
// first two), the shape, flags and activation state (the fourth), and the
// collide-with check (the fifth).
void PrefetchBody(const btBroadphaseProxy* proxy) {
  const auto* bytes = static_cast<const char*>(proxy->m_clientObject);
  for (const size_t line : {0, 1, 3, 4}) __builtin_prefetch(bytes + 64 * line);
}

// The type's one description, compared by address: comparing descriptions
// by value may compare their names, letter by letter, for every other pair.
// Were there two copies of it, a capsule pair would only go the slow way.
bool IsCapsulePair(const btCollisionAlgorithm* algorithm) {
  return algorithm && &typeid(*algorithm) == &typeid(CapsuleCollisionAlgorithm);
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
  const int count = pairs.size();
  // Each pair reaches its proxies, then through them its bodies, and its
  // algorithm, all spread over memory, for little work on them: fetched
  // some pairs ahead, the waits overlap.
  constexpr int kAhead = 4;
  for (int i = 0; i < count; ++i) {
    if (i + 2 * kAhead < count) {
      const btBroadphasePair& later = pairs[i + 2 * kAhead];
      __builtin_prefetch(later.m_pProxy0);
      __builtin_prefetch(later.m_pProxy1);
      __builtin_prefetch(later.m_algorithm);
    }
    if (i + kAhead < count) {
      const btBroadphasePair& next = pairs[i + kAhead];
      PrefetchBody(next.m_pProxy0);
      PrefetchBody(next.m_pProxy1);
      if (next.m_algorithm) __builtin_prefetch(reinterpret_cast<const char*>(next.m_algorithm) + 64);
    }
    btBroadphasePair& pair = pairs[i];
    btCollisionAlgorithm* algorithm = pair.m_algorithm;
    // A pair meets its algorithm in the near callback, at its first pass.
    if (!IsCapsulePair(algorithm)) {
      defaultNearCallback(pair, *this, dispatchInfo);
      continue;
    }
    const auto* body0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* body1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (!BothCollide(*body0, *body1)) continue;
    static_cast<CapsuleCollisionAlgorithm*>(algorithm)->Collide(body0, body1);
  }
  assert(pairs.size() == count && "a near phase must not add or remove broadphase pairs");
}

}  // namespace engine::physics
