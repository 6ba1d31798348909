// Contacts left out of the solve because they are slack: a walker hovering
// over the ground with its gravity off, nothing else touching it. The world
// that leaves them out must move every body to the bit as Bullet's own world
// does, and a slack contact that another contact reaches must still be
// solved.

#include <gtest/gtest.h>

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/physics/SlackContacts.h"
#include "tests/engine/physics/BareBulletWorld.h"

namespace physics_test {
namespace {

using engine::physics::SlackContacts;

constexpr btScalar kStep = 0.02f;

// Upright walkers (radius 0.5, 2 tall) over a ground whose top is y = 0.
class Crowd {
 public:
  explicit Crowd(bool trimmed) : bare_(trimmed) {
    bare_.World().setGravity(btVector3(0, -9.81f, 0));
    // Bullet's world solving every island in one batch, as the trimmed one
    // does: the contacts reach the solver in the same order.
    bare_.World().getSimulationIslandManager()->setSplitIslands(false);
    Add(std::make_unique<btBoxShape>(btVector3(20, 0.5f, 20)), 0, btVector3(0, -0.5f, 0), btVector3(0, 0, 0));
  }

  // A walker whose feet are `gap` above the ground; `floats` switches its
  // gravity off, as a grounded enemy's mover does.
  btRigidBody* Walker(const btVector3& feet, const btVector3& velocity, bool floats) {
    btRigidBody* body = Add(std::make_unique<btCapsuleShape>(0.5f, 1.0f), 1, feet + btVector3(0, 1.0f, 0), velocity);
    body->setAngularFactor(btVector3(0, 1, 0));
    body->setFlags(body->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
    if (floats) body->setGravity(btVector3(0, 0, 0));
    return body;
  }

  void Step() { bare_.World().stepSimulation(kStep, 0, kStep); }
  void FindContacts() { bare_.World().performDiscreteCollisionDetection(); }
  std::vector<btPersistentManifold*> Manifolds() {
    std::vector<btPersistentManifold*> all;
    btCollisionDispatcher& dispatcher = bare_.Dispatcher();
    for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
      if (dispatcher.getManifoldByIndexInternal(m)->getNumContacts() > 0) {
        all.push_back(dispatcher.getManifoldByIndexInternal(m));
      }
    }
    return all;
  }
  int ObjectCount() { return bare_.World().getNumCollisionObjects(); }
  const btRigidBody& Body(size_t i) const { return bare_.Body(i); }
  size_t Count() const { return bare_.Count(); }

 private:
  btRigidBody* Add(std::unique_ptr<btCollisionShape> shape, btScalar mass, const btVector3& at,
                   const btVector3& velocity) {
    btRigidBody* body = bare_.Make(std::move(shape), mass, btTransform(btQuaternion::getIdentity(), at));
    body->setActivationState(DISABLE_DEACTIVATION);
    bare_.Join(body);
    body->setLinearVelocity(velocity);
    return body;
  }

  BareBulletWorld bare_;
};

// Body 1 walks alone; 2 is pushed down into the ground by 3, which stands
// on its shoulder; 4 falls onto the ground.
void Populate(Crowd& crowd) {
  crowd.Walker({0, 0.005f, 0}, {1, 0, 0}, true);
  crowd.Walker({5, 0.005f, 0}, {0, 0, 0.5f}, true);
  crowd.Walker({5.6f, 1.5f, 0}, {-0.5f, -1, 0}, false);
  crowd.Walker({-5, 0.01f, 0}, {0, -0.2f, 0}, false);
}

bool Between(const btPersistentManifold& m, const btRigidBody& a, const btRigidBody& b) {
  return (m.getBody0() == &a && m.getBody1() == &b) || (m.getBody0() == &b && m.getBody1() == &a);
}

TEST(SlackContacts, SetsAsideOnlyTheLoneHoveringWalkersGround) {
  Crowd crowd(false);
  Populate(crowd);
  crowd.FindContacts();
  std::vector<btPersistentManifold*> manifolds = crowd.Manifolds();
  const size_t before = manifolds.size();
  ASSERT_GE(before, 4u) << "each walker should touch the ground, and 3 should touch 2";
  SlackContacts slack;
  slack.SetAside(manifolds, crowd.ObjectCount());
  EXPECT_EQ(slack.SetAsideCount(), 1u);
  EXPECT_EQ(manifolds.size(), before - 1);
  for (const btPersistentManifold* m : manifolds) {
    EXPECT_FALSE(Between(*m, crowd.Body(0), crowd.Body(1))) << "the lone walker's ground is slack";
  }
  // 2 hovers too, but 3 pushes it: its ground must stay in the solve.
  bool secondOnGround = false;
  for (const btPersistentManifold* m : manifolds) secondOnGround |= Between(*m, crowd.Body(0), crowd.Body(2));
  EXPECT_TRUE(secondOnGround);
}

TEST(SlackContacts, WorldMovesEveryBodyAsBulletDoes) {
  Crowd bullet(false);
  Crowd trimmed(true);
  Populate(bullet);
  Populate(trimmed);
  for (int step = 0; step < 20; ++step) {
    bullet.Step();
    trimmed.Step();
  }
  for (size_t i = 1; i < bullet.Count(); ++i) {
    SCOPED_TRACE(i);
    const btVector3 p = bullet.Body(i).getWorldTransform().getOrigin();
    const btVector3 q = trimmed.Body(i).getWorldTransform().getOrigin();
    const btVector3 v = bullet.Body(i).getLinearVelocity();
    const btVector3 w = trimmed.Body(i).getLinearVelocity();
    EXPECT_TRUE(p == q) << "at " << q.x() << ", " << q.y() << ", " << q.z();
    EXPECT_TRUE(v == w) << "moving " << w.x() << ", " << w.y() << ", " << w.z();
  }
  // The pushed walker stands on the ground rather than sinking into it.
  EXPECT_GT(trimmed.Body(2).getWorldTransform().getOrigin().y(), 0.95f);
}

}  // namespace
}  // namespace physics_test
