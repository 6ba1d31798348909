#include "engine/physics/DynamicsWorld.h"

namespace engine::physics {

void DynamicsWorld::createPredictiveContacts(btScalar timeStep) {
  const bool continuous = getDispatchInfo().m_useContinuous;
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    if (continuous && m_nonStaticRigidBodies[i]->getCcdSquareMotionThreshold() != 0) {
      // Someone sweeps: Bullet's own pass, as it stands.
      btDiscreteDynamicsWorld::createPredictiveContacts(timeStep);
      return;
    }
  }
  // What Bullet's pass leaves behind when no body sweeps.
  releasePredictiveContacts();
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) m_nonStaticRigidBodies[i]->setHitFraction(1);
}

void DynamicsWorld::updateAabbs() {
  for (int i = 0; i < m_collisionObjects.size(); ++i) {
    btCollisionObject* object = m_collisionObjects[i];
    if (!m_forceUpdateAllAabbs && !object->isActive()) continue;
    if (!UpdateCapsuleBounds(*object)) updateSingleAabb(object);
  }
}

bool DynamicsWorld::UpdateCapsuleBounds(btCollisionObject& object) {
  const btCollisionShape* shape = object.getCollisionShape();
  if (shape->getShapeType() != CAPSULE_SHAPE_PROXYTYPE || !getDispatchInfo().m_useContinuous ||
      object.getInternalType() != btCollisionObject::CO_RIGID_BODY || object.isStaticOrKinematicObject()) {
    return false;
  }
  // The capsule's own bounds, called by name: the same inline code the
  // shape's virtual runs, so the same bits.
  const auto* capsule = static_cast<const btCapsuleShape*>(shape);
  btVector3 low, high, predictedLow, predictedHigh;
  capsule->btCapsuleShape::getAabb(object.getWorldTransform(), low, high);
  capsule->btCapsuleShape::getAabb(object.getInterpolationWorldTransform(), predictedLow, predictedHigh);
  // Widened by the contact threshold, and over both the pose and the one the
  // body is heading for, as Bullet does for bodies that may sweep.
  const btVector3 reach(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
  low -= reach;
  high += reach;
  predictedLow -= reach;
  predictedHigh += reach;
  low.setMin(predictedLow);
  high.setMax(predictedHigh);
  if (!((high - low).length2() < btScalar(1e12))) return false;
  m_broadphasePairCache->setAabb(object.getBroadphaseHandle(), low, high, m_dispatcher1);
  return true;
}

}  // namespace engine::physics
