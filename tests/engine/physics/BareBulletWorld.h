#pragma once

// A Bullet world with nothing of ours around it but, on request, our trimmed
// dynamics world in place of Bullet's own: for tests that step the same
// bodies through both and compare them.

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/physics/DynamicsWorld.h"

namespace physics_test {

class BareBulletWorld {
 public:
  // `trimmed`: our DynamicsWorld; otherwise Bullet's btDiscreteDynamicsWorld.
  explicit BareBulletWorld(bool trimmed) : dispatcher_(&config_) {
    if (trimmed) {
      world_ = std::make_unique<engine::physics::DynamicsWorld>(&dispatcher_, &broadphase_, &solver_, &config_);
    } else {
      world_ = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher_, &broadphase_, &solver_, &config_);
    }
  }
  ~BareBulletWorld() {
    for (auto& body : bodies_) world_->removeRigidBody(body.get());
  }
  BareBulletWorld(const BareBulletWorld&) = delete;
  BareBulletWorld& operator=(const BareBulletWorld&) = delete;

  // A body of `mass` (0: not dynamic) at `pose`, kept by the world but not
  // in it yet, so that flags which decide how it joins can be set first.
  btRigidBody* Make(std::unique_ptr<btCollisionShape> shape, btScalar mass, const btTransform& pose) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape.get(), inertia);
    info.m_startWorldTransform = pose;
    shapes_.push_back(std::move(shape));
    bodies_.push_back(std::make_unique<btRigidBody>(info));
    return bodies_.back().get();
  }
  btRigidBody* Join(btRigidBody* body) {
    world_->addRigidBody(body);
    return body;
  }
  // Make and Join, unturned.
  btRigidBody* Add(std::unique_ptr<btCollisionShape> shape, btScalar mass, const btVector3& at) {
    return Join(Make(std::move(shape), mass, btTransform(btQuaternion::getIdentity(), at)));
  }

  btDiscreteDynamicsWorld& World() { return *world_; }
  btCollisionDispatcher& Dispatcher() { return dispatcher_; }
  const btBroadphaseInterface& Broadphase() const { return broadphase_; }
  btRigidBody& Body(size_t i) const { return *bodies_[i]; }
  size_t Count() const { return bodies_.size(); }

 private:
  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::vector<std::unique_ptr<btCollisionShape>> shapes_;
  std::vector<std::unique_ptr<btRigidBody>> bodies_;
};

}  // namespace physics_test
