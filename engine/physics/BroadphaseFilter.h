#pragma once

// Internal to engine/physics: decides which pairs Bullet's broadphase keeps.

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

namespace engine::physics {

// Keeps a pair when the layers agree both ways (group = the layer's bit, mask
// = its row of the layer matrix) and the pair can produce an event: at least
// one body is dynamic, or one is kinematic and one of the two is a trigger.
// Static-static pairs never reach the narrowphase, and neither do kinematic
// bodies brushing walls.
class BroadphaseFilter : public btOverlapFilterCallback {
 public:
  bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
};

}  // namespace engine::physics
