/*
 * Tests a pair's layer bits first, then the kinds of its two bodies.
 */
#include "engine/physics/BroadphaseFilter.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

namespace engine::physics {

bool BroadphaseFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0,
                                               btBroadphaseProxy* proxy1) const {
  if ((proxy0->m_collisionFilterGroup & proxy1->m_collisionFilterMask) == 0 ||
      (proxy1->m_collisionFilterGroup & proxy0->m_collisionFilterMask) == 0) {
    return false;
  }
  const auto* a = static_cast<const btCollisionObject*>(proxy0->m_clientObject);
  const auto* b = static_cast<const btCollisionObject*>(proxy1->m_clientObject);
  if (a->isStaticObject() && b->isStaticObject()) return false;
  // Past this line neither body is dynamic and at most one is static, so a kinematic body is
  // involved and the pair stays only if either side is a trigger.
  if (!a->isStaticOrKinematicObject() || !b->isStaticOrKinematicObject()) return true;
  return !a->hasContactResponse() || !b->hasContactResponse();
}

}  // namespace engine::physics
