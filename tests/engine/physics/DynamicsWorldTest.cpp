// The trimmed world refreshes bounds exactly as Bullet's own world does: the
// broadphase sees the same bits, so the pairs and everything after them stay
// the same.

#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <cstring>
#include <iterator>
#include <memory>
#include <random>

#include "tests/engine/physics/BareBulletWorld.h"

namespace physics_test {
namespace {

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
  explicit World(bool trimmed) : bare_(trimmed) { bare_.World().setForceUpdateAllAabbs(false); }

  void Add(const BodyCase& c, const btQuaternion& turn, const btQuaternion& nextTurn) {
    const float mass = c.kind == Kind::Dynamic ? 1.0f : 0.0f;
    btRigidBody* body = bare_.Make(MakeShape(c.shape), mass, btTransform(turn, c.at));
    if (c.kind == Kind::Kinematic) {
      body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      body->setActivationState(DISABLE_DEACTIVATION);
    }
    bare_.Join(body);
    body->setInterpolationWorldTransform(btTransform(nextTurn, c.at + c.heading));
  }

  void Refresh() { bare_.World().updateAabbs(); }

  // The bounds the broadphase holds for body i, and its activation state.
  void Bounds(size_t i, btVector3& low, btVector3& high) const {
    bare_.Broadphase().getAabb(bare_.Body(i).getBroadphaseHandle(), low, high);
  }
  int State(size_t i) const { return bare_.Body(i).getActivationState(); }
  size_t Count() const { return bare_.Count(); }

 private:
  BareBulletWorld bare_;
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
