#pragma once

// Internal to engine/physics: Bullet's discrete dynamics world, with the step
// trimmed of work our bodies never need.

#include <btBulletDynamicsCommon.h>

namespace engine::physics {

// Steps exactly as btDiscreteDynamicsWorld does. The differences are in
// cost only:
// - Bullet predicts every body's motion a second time each step to find the
//   ones fast enough for a swept contact; bodies without a swept-contact
//   threshold (all of ours) skip that prediction.
// - The bounds of moving capsules (every enemy of a crowd) are refreshed
//   without two calls through the shape and one through the world each.
class DynamicsWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

  void updateAabbs() override;

 protected:
  void createPredictiveContacts(btScalar timeStep) override;

 private:
  // Refreshes the broadphase bounds of a moving capsule to the bit as
  // updateSingleAabb does; false, having done nothing, for any other object
  // or when the bounds have run away (Bullet's own path then reports it).
  bool UpdateCapsuleBounds(btCollisionObject& object);
};

}  // namespace engine::physics
