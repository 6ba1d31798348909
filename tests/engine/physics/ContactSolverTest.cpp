// Our solver pushes penetrating contacts apart visiting only the deep ones;
// bodies must end where Bullet's own solver puts them, to the bit, with a
// contact deep enough for a push or none.

#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/physics/ContactSolver.h"

namespace physics_test {
namespace {

constexpr btScalar kStep = 0.02f;

// Crates sunk into a ground by the given depths, stepped by either solver.
class SunkCrates {
 public:
  SunkCrates(bool ours, const std::vector<btScalar>& depths) : dispatcher_(&config_) {
    if (ours) {
      solver_ = std::make_unique<engine::physics::ContactSolver>();
    } else {
      solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    }
    world_ = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher_, &broadphase_, solver_.get(), &config_);
    world_->setGravity(btVector3(0, -9.81f, 0));
    Add(std::make_unique<btBoxShape>(btVector3(20, 0.5f, 20)), 0, {0, -0.5f, 0});
    for (size_t i = 0; i < depths.size(); ++i) {
      Add(std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f)), 1, {2.0f * i, 0.5f - depths[i], 0});
    }
  }
  ~SunkCrates() {
    for (auto& body : bodies_) world_->removeRigidBody(body.get());
  }

  void Steps(int count) {
    for (int i = 0; i < count; ++i) world_->stepSimulation(kStep, 0, kStep);
  }
  const btRigidBody& Body(size_t i) const { return *bodies_[i]; }
  size_t Count() const { return bodies_.size(); }

 private:
  void Add(std::unique_ptr<btCollisionShape> shape, btScalar mass, const btVector3& at) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape.get(), inertia);
    info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), at);
    shapes_.push_back(std::move(shape));
    bodies_.push_back(std::make_unique<btRigidBody>(info));
    world_->addRigidBody(bodies_.back().get());
  }

  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  std::unique_ptr<btConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::vector<std::unique_ptr<btCollisionShape>> shapes_;
  std::vector<std::unique_ptr<btRigidBody>> bodies_;
};

// Thirty steps of both, every crate compared after each.
void Compare(SunkCrates& bullet, SunkCrates& ours) {
  for (int step = 0; step < 30; ++step) {
    bullet.Steps(1);
    ours.Steps(1);
    for (size_t i = 1; i < bullet.Count(); ++i) {
      const btTransform& p = bullet.Body(i).getWorldTransform();
      const btTransform& q = ours.Body(i).getWorldTransform();
      ASSERT_EQ(std::memcmp(&p, &q, sizeof(btTransform)), 0) << "crate " << i << " after step " << step;
      ASSERT_TRUE(bullet.Body(i).getLinearVelocity() == ours.Body(i).getLinearVelocity());
    }
  }
}

TEST(ContactSolver, PushesSunkBodiesOutAsBulletDoes) {
  // Bullet pushes contacts deeper than 0.04 apart on their own.
  const struct {
    const char* what;
    std::vector<btScalar> depths;
  } cases[] = {
      {"none deep", {0.0f, 0.01f, 0.03f}},
      {"deep and shallow together", {0.02f, 0.1f, 0.0f, 0.25f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SunkCrates bullet(false, c.depths);
    SunkCrates ours(true, c.depths);
    Compare(bullet, ours);
    if (c.depths.back() > 0.2f) {
      EXPECT_GT(ours.Body(c.depths.size()).getWorldTransform().getOrigin().y(), 0.4f)
          << "the deepest crate stayed sunk";
    }
  }
}

}  // namespace
}  // namespace physics_test
