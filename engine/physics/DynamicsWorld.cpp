#include "engine/physics/DynamicsWorld.h"

namespace engine::physics {

bool DynamicsWorld::Sweeps(const btCollisionObject& object) const {
  return getDispatchInfo().m_useContinuous && object.getCcdSquareMotionThreshold() != 0;
}

void DynamicsWorld::predictUnconstraintMotion(btScalar timeStep) {
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* body = m_nonStaticRigidBodies[i];
    if (body->isStaticOrKinematicObject()) continue;
    // The velocities are integrated in the solver; damping comes first.
    body->applyDamping(timeStep);
    // A body that never sweeps is heading nowhere the bounds must cover: the
    // pose it moves to is worked out once, after the solver.
    if (Sweeps(*body)) {
      body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
    } else {
      body->setInterpolationWorldTransform(body->getWorldTransform());
    }
  }
}

void DynamicsWorld::createPredictiveContacts(btScalar timeStep) {
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    if (Sweeps(*m_nonStaticRigidBodies[i])) {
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
