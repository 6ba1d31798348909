// The trimmed world hands the solver one batch of every awake island. What
// Bullet's island pass keeps out must stay out: contacts with a trigger,
// islands that sleep.

#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/physics/DynamicsWorld.h"

namespace physics_test {
namespace {

constexpr btScalar kStep = 0.02f;

class Scene {
 public:
  explicit Scene(bool trimmed) : dispatcher_(&config_) {
    if (trimmed) {
      world_ = std::make_unique<engine::physics::DynamicsWorld>(&dispatcher_, &broadphase_, &solver_, &config_);
    } else {
      world_ = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher_, &broadphase_, &solver_, &config_);
    }
    world_->setGravity(btVector3(0, -9.81f, 0));
    Add(std::make_unique<btBoxShape>(btVector3(20, 0.5f, 20)), 0, {0, -0.5f, 0});
    // A ball falling through a trigger onto the ground.
    trigger_ = Add(std::make_unique<btBoxShape>(btVector3(1, 1, 1)), 0, {0, 2, 0});
    trigger_->setCollisionFlags(trigger_->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    ball_ = Add(std::make_unique<btSphereShape>(0.25f), 1, {0, 2.5f, 0});
    // A crate pressed a little into the ground, put to sleep once its
    // contact with the ground is made: nothing may push it out while it
    // sleeps.
    crate_ = Add(std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f)), 1, {5, 0.45f, 0});
  }
  ~Scene() {
    for (auto& body : bodies_) world_->removeRigidBody(body.get());
  }

  void Steps(int count) {
    for (int i = 0; i < count; ++i) world_->stepSimulation(kStep, 0, kStep);
  }
  void SleepCrate() {
    crate_->setLinearVelocity(btVector3(0, 0, 0));
    crate_->setAngularVelocity(btVector3(0, 0, 0));
    crate_->forceActivationState(ISLAND_SLEEPING);
  }
  const btRigidBody& Ball() const { return *ball_; }
  const btRigidBody& Crate() const { return *crate_; }

 private:
  btRigidBody* Add(std::unique_ptr<btCollisionShape> shape, btScalar mass, const btVector3& at) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape.get(), inertia);
    info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), at);
    auto body = std::make_unique<btRigidBody>(info);
    world_->addRigidBody(body.get());
    shapes_.push_back(std::move(shape));
    bodies_.push_back(std::move(body));
    return bodies_.back().get();
  }

  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::vector<std::unique_ptr<btCollisionShape>> shapes_;
  std::vector<std::unique_ptr<btRigidBody>> bodies_;
  btRigidBody* trigger_ = nullptr;
  btRigidBody* ball_ = nullptr;
  btRigidBody* crate_ = nullptr;
};

TEST(DynamicsWorldSolve, TriggersAndSleepersStayOutOfTheBatch) {
  Scene bullet(false);
  Scene trimmed(true);
  bullet.Steps(2);
  trimmed.Steps(2);
  bullet.SleepCrate();
  trimmed.SleepCrate();
  const btVector3 asleepAt = trimmed.Crate().getWorldTransform().getOrigin();
  // Through the trigger first, then onto the ground.
  for (const int steps : {8, 40}) {
    bullet.Steps(steps);
    trimmed.Steps(steps);
    const btVector3 p = bullet.Ball().getWorldTransform().getOrigin();
    const btVector3 q = trimmed.Ball().getWorldTransform().getOrigin();
    EXPECT_TRUE(p == q) << "ball at " << q.y() << ", Bullet has it at " << p.y();
  }
  EXPECT_LT(trimmed.Ball().getWorldTransform().getOrigin().y(), 0.3f) << "the trigger held the ball up";
  EXPECT_EQ(trimmed.Crate().getActivationState(), ISLAND_SLEEPING);
  EXPECT_TRUE(trimmed.Crate().getWorldTransform().getOrigin() == asleepAt);
  EXPECT_TRUE(trimmed.Crate().getLinearVelocity().isZero()) << "solved while asleep";
}

}  // namespace
}  // namespace physics_test
