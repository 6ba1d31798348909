// The trimmed world hands the solver one batch of every awake island. What
// Bullet's island pass keeps out must stay out: contacts with a trigger,
// islands that sleep.

#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <memory>

#include "tests/engine/physics/BareBulletWorld.h"

namespace physics_test {
namespace {

constexpr btScalar kStep = 0.02f;

class Scene {
 public:
  explicit Scene(bool trimmed) : bare_(trimmed) {
    bare_.World().setGravity(btVector3(0, -9.81f, 0));
    bare_.Add(std::make_unique<btBoxShape>(btVector3(20, 0.5f, 20)), 0, {0, -0.5f, 0});
    // A ball falling through a trigger onto the ground.
    trigger_ = bare_.Add(std::make_unique<btBoxShape>(btVector3(1, 1, 1)), 0, {0, 2, 0});
    trigger_->setCollisionFlags(trigger_->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    ball_ = bare_.Add(std::make_unique<btSphereShape>(0.25f), 1, {0, 2.5f, 0});
    // A crate pressed a little into the ground, put to sleep once its
    // contact with the ground is made: nothing may push it out while it
    // sleeps.
    crate_ = bare_.Add(std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f)), 1, {5, 0.45f, 0});
  }

  void Steps(int count) {
    for (int i = 0; i < count; ++i) bare_.World().stepSimulation(kStep, 0, kStep);
  }
  void SleepCrate() {
    crate_->setLinearVelocity(btVector3(0, 0, 0));
    crate_->setAngularVelocity(btVector3(0, 0, 0));
    crate_->forceActivationState(ISLAND_SLEEPING);
  }
  const btRigidBody& Ball() const { return *ball_; }
  const btRigidBody& Crate() const { return *crate_; }

 private:
  BareBulletWorld bare_;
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
