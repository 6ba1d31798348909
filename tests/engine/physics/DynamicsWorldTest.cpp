// The trimmed world refreshes bounds exactly as Bullet's own world does: the
// broadphase sees the same bits, so the pairs and everything after them stay
// the same.

#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <cstring>
#include <iterator>
#include <memory>
#include <random>
#include <vector>

#include "engine/physics/DynamicsWorld.h"

namespace physics_test {
namespace {

using engine::physics::DynamicsWorld;

enum class Kind { Dynamic, Kinematic, Static };

struct BodyCase {
  const char* what;
  Kind kind;
  int shape;  // 0, 1, 2: a capsule along x, y, z; 3: a box; 4: a sphere
  btVector3 at;
  btVector3 heading;  // where the step is taking it, from `at`
};

std::unique_ptr<btCollisionShape> MakeShape(int shape) {
  switch (shape) {
    case 0:
      return std::make_unique<btCapsuleShapeX>(0.3f, 1.1f);
    case 1:
      return std::make_unique<btCapsuleShape>(0.5f, 1.0f);
    case 2:
      return std::make_unique<btCapsuleShapeZ>(0.25f, 0.7f);
    case 3:
      return std::make_unique<btBoxShape>(btVector3(0.4f, 0.2f, 0.6f));
    default:
      return std::make_unique<btSphereShape>(0.35f);
  }
}

// One world of either type with the same bodies at the same poses.
class World {
 public:
  explicit World(bool trimmed) : dispatcher_(&config_) {
    if (trimmed) {
      world_ = std::make_unique<DynamicsWorld>(&dispatcher_, &broadphase_, &solver_, &config_);
    } else {
      world_ = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher_, &broadphase_, &solver_, &config_);
    }
    world_->setForceUpdateAllAabbs(false);
  }
  ~World() {
    for (auto& body : bodies_) world_->removeRigidBody(body.get());
  }

  void Add(const BodyCase& c, const btQuaternion& turn, const btQuaternion& nextTurn) {
    shapes_.push_back(MakeShape(c.shape));
    const float mass = c.kind == Kind::Dynamic ? 1.0f : 0.0f;
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shapes_.back()->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shapes_.back().get(), inertia);
    info.m_startWorldTransform = btTransform(turn, c.at);
    auto body = std::make_unique<btRigidBody>(info);
    if (c.kind == Kind::Kinematic) {
      body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      body->setActivationState(DISABLE_DEACTIVATION);
    }
    world_->addRigidBody(body.get());
    body->setInterpolationWorldTransform(btTransform(nextTurn, c.at + c.heading));
    bodies_.push_back(std::move(body));
  }

  void Refresh() { world_->updateAabbs(); }

  // The bounds the broadphase holds for body i, and its activation state.
  void Bounds(size_t i, btVector3& low, btVector3& high) const {
    broadphase_.getAabb(bodies_[i]->getBroadphaseHandle(), low, high);
  }
  int State(size_t i) const { return bodies_[i]->getActivationState(); }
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

bool SameBits(const btVector3& a, const btVector3& b) { return std::memcmp(&a[0], &b[0], 3 * sizeof(btScalar)) == 0; }

TEST(DynamicsWorld, RefreshedBoundsAreBulletsToTheBit) {
  const BodyCase cases[] = {
      {"upright walker", Kind::Dynamic, 1, {1.5f, 0.5f, -2.0f}, {0.04f, -0.002f, 0.01f}},
      {"capsule along x", Kind::Dynamic, 0, {-3.0f, 1.0f, 0.25f}, {0.0f, 0.0f, -0.05f}},
      {"capsule along z", Kind::Dynamic, 2, {0.1f, 7.0f, 3.3f}, {-0.2f, 0.1f, 0.0f}},
      {"far from the origin", Kind::Dynamic, 1, {4000.5f, 0.5f, -2500.25f}, {0.03f, 0.0f, 0.03f}},
      {"kinematic capsule", Kind::Kinematic, 1, {2.0f, 0.5f, 2.0f}, {0.1f, 0.0f, 0.0f}},
      {"static capsule", Kind::Static, 1, {-1.0f, 0.5f, -1.0f}, {0.0f, 0.0f, 0.0f}},
      {"box", Kind::Dynamic, 3, {0.0f, 2.0f, 0.0f}, {0.0f, -0.1f, 0.0f}},
      {"sphere", Kind::Dynamic, 4, {5.0f, 0.35f, 5.0f}, {0.02f, 0.0f, 0.0f}},
      {"runaway capsule", Kind::Dynamic, 1, {0.0f, 0.5f, 0.0f}, {2e6f, 0.0f, 0.0f}},
  };
  World bullet(false);
  World trimmed(true);
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> angle(-3.14f, 3.14f);
  for (int round = 0; round < 20; ++round) {
    for (const BodyCase& c : cases) {
      // Turned about y as walkers are, and every third round about any axis.
      const btVector3 axis =
          round % 3 == 0 ? btVector3(angle(rng), angle(rng), angle(rng)).normalized() : btVector3(0, 1, 0);
      const float a = angle(rng);
      const btQuaternion turn(axis, a);
      const btQuaternion nextTurn(axis, a + 0.01f * angle(rng));
      bullet.Add(c, turn, nextTurn);
      trimmed.Add(c, turn, nextTurn);
    }
  }
  bullet.Refresh();
  trimmed.Refresh();
  for (size_t i = 0; i < bullet.Count(); ++i) {
    SCOPED_TRACE(cases[i % std::size(cases)].what);
    btVector3 lowA, highA, lowB, highB;
    bullet.Bounds(i, lowA, highA);
    trimmed.Bounds(i, lowB, highB);
    EXPECT_TRUE(SameBits(lowA, lowB) && SameBits(highA, highB));
    EXPECT_EQ(bullet.State(i), trimmed.State(i));
  }
}

}  // namespace
}  // namespace physics_test
