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

}  // namespace engine::physics
