// The trimmed world hands the solver one batch of every awake island. What
// Bullet's island pass keeps out must stay out: contacts with a trigger,
// islands that sleep.

#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <cstring>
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

namespace physics_test {
namespace {

// Crates that come to rest and fall asleep, the trimmed world working out
// islands only for a crate ready to sleep that touches another: a lone one
// is an island of its own. Two crates float, one under a kinematic lid that
// keeps waking it; one stands under a kinematic trigger that does not. Each
// crate has one contact with the ground or a lid, so Bullet solving island
// by island hands the solver the same rows in the same order.
class Sleepers {
 public:
  // `crowded` adds two crates side by side and one floating beside the
  // lid's crate, ready to sleep but joined to it.
  Sleepers(bool trimmed, bool crowded) : bare_(trimmed) {
    bare_.World().setGravity(btVector3(0, -9.81f, 0));
    bare_.Add(std::make_unique<btBoxShape>(btVector3(20, 0.5f, 20)), 0, {0, -0.5f, 0});
    Crate({-4, 2, 0}, false);
    Crate({0, 2, 0}, false);
    Crate({4, 0.52f, 0}, true);
    Lid({0, 2.55f, 0}, false);
    Lid({4, 1.02f, 0}, true);
    paddle_ = Lid({-4, 5, 0}, false);
    if (crowded) {
      Crate({8, 0.52f, 0}, true);
      Crate({9.02f, 0.52f, 0}, true);
      Crate({1.03f, 0.98f, 0}, false);
    }
  }

  void Steps(int count) {
    for (int i = 0; i < count; ++i) bare_.World().stepSimulation(kStep, 0, kStep);
  }
  // The kinematic paddle laid onto the lone crate.
  void LowerPaddle() { paddle_->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(-4, 2.56f, 0))); }
  void Push(size_t crate) {
    bare_.Body(crate).activate();
    bare_.Body(crate).setLinearVelocity(btVector3(1, 0, 0));
  }
  const BareBulletWorld& Bare() const { return bare_; }

 private:
  void Crate(const btVector3& at, bool falls) {
    btRigidBody* crate = bare_.Make(std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f)), 1,
                                    btTransform(btQuaternion::getIdentity(), at));
    crate->setDamping(0.1f, 0.1f);
    if (!falls) {
      crate->setFlags(crate->getFlags() | BT_DISABLE_WORLD_GRAVITY);
      crate->setGravity(btVector3(0, 0, 0));
    }
    bare_.Join(crate);
  }
  btRigidBody* Lid(const btVector3& at, bool trigger) {
    btRigidBody* lid = bare_.Make(std::make_unique<btBoxShape>(btVector3(0.6f, 0.05f, 0.6f)), 0,
                                  btTransform(btQuaternion::getIdentity(), at));
    int flags =
        (lid->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT;
    if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    lid->setCollisionFlags(flags);
    lid->setActivationState(DISABLE_DEACTIVATION);
    return bare_.Join(lid);
  }

  BareBulletWorld bare_;
  btRigidBody* paddle_ = nullptr;
};

bool SameBits(const void* a, const void* b, size_t size) { return std::memcmp(a, b, size) == 0; }

// Every body where Bullet has it, to the bit, and as close to sleep.
void ExpectSame(const Sleepers& bullet, const Sleepers& trimmed, int step) {
  for (size_t i = 0; i < bullet.Bare().Count(); ++i) {
    const btRigidBody& p = bullet.Bare().Body(i);
    const btRigidBody& q = trimmed.Bare().Body(i);
    SCOPED_TRACE(testing::Message() << "body " << i << " after step " << step);
    ASSERT_TRUE(SameBits(&p.getWorldTransform(), &q.getWorldTransform(), sizeof(btTransform)));
    ASSERT_TRUE(SameBits(&p.getLinearVelocity(), &q.getLinearVelocity(), sizeof(btVector3)));
    ASSERT_TRUE(SameBits(&p.getAngularVelocity(), &q.getAngularVelocity(), sizeof(btVector3)));
    ASSERT_EQ(p.getActivationState(), q.getActivationState());
    ASSERT_EQ(p.getDeactivationTime(), q.getDeactivationTime());
  }
}

TEST(DynamicsWorldSolve, SleepsAndWakesAsBulletDoesWithoutIslandsWhileAllMove) {
  for (const bool crowded : {false, true}) {
    SCOPED_TRACE(crowded ? "crowded" : "lone crates");
    Sleepers bullet(false, crowded);
    Sleepers trimmed(true, crowded);
    // Settling and two seconds at rest; then a kinematic paddle onto a
    // sleeper, and another pushed awake.
    int step = 0;
    const auto stepBoth = [&](int until) {
      for (; step < until; ++step) {
        bullet.Steps(1);
        trimmed.Steps(1);
        ExpectSame(bullet, trimmed, step);
      }
    };
    stepBoth(160);
    const BareBulletWorld& world = trimmed.Bare();
    EXPECT_EQ(world.Body(1).getActivationState(), ISLAND_SLEEPING) << "the lone crate should sleep";
    EXPECT_NE(world.Body(2).getActivationState(), ISLAND_SLEEPING) << "the lid keeps its crate awake";
    EXPECT_EQ(world.Body(3).getActivationState(), ISLAND_SLEEPING) << "the trigger keeps nothing awake";
    if (crowded) {
      EXPECT_EQ(world.Body(8).getActivationState(), ISLAND_SLEEPING) << "the pair should sleep together";
      EXPECT_EQ(world.Body(9).getActivationState(), WANTS_DEACTIVATION) << "its awake neighbour keeps it up";
    }
    bullet.LowerPaddle();
    trimmed.LowerPaddle();
    stepBoth(180);
    EXPECT_NE(world.Body(1).getActivationState(), ISLAND_SLEEPING) << "the paddle wakes the lone crate";
    bullet.Push(3);
    trimmed.Push(3);
    stepBoth(300);
  }
}

}  // namespace
}  // namespace physics_test
