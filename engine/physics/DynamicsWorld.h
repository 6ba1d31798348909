#pragma once

// Internal to engine/physics: Bullet's discrete dynamics world, with the step
// trimmed of work our bodies never need.

#include <btBulletDynamicsCommon.h>

namespace engine::physics {

// Steps exactly as btDiscreteDynamicsWorld does. The one difference is in
// cost: Bullet predicts every body's motion a second time each step to find
// the ones fast enough for a swept contact; bodies without a swept-contact
// threshold (all of ours) skip that prediction.
class DynamicsWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

 protected:
  void createPredictiveContacts(btScalar timeStep) override;
};

}  // namespace engine::physics
