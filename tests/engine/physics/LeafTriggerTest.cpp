// The machine's mouth: a kinematic trigger swept over a carpet of BulkStatic leaves.

#include <gtest/gtest.h>

#include "tests/engine/physics/PhysicsScene.h"

namespace physics_test {
namespace {

// 8 units/s at the fixed step.
constexpr float kStride = 8.0f * kDt;

class LeafTrigger : public ::testing::Test {
 protected:
  // Moves the mouth one stride along dir and steps.
  void Sweep(BodyId mouth, const glm::vec3& dir, int steps) {
    for (int i = 0; i < steps; ++i) {
      scene.world.MovePosition(mouth, scene.world.GetPose(mouth).position + dir * kStride);
      scene.Step();
    }
  }
  PhysicsScene scene;
};

TEST_F(LeafTrigger, SweepGivesEnterStayExitPerLeaf) {
  const BodyId mouth = scene.KinematicTrigger({0.3f, 0.1f, 0.3f}, {0, 1.38f, 0});
  const BodyId near = scene.Leaf({1, 1.38f, 0});
  const BodyId far = scene.Leaf({2, 1.38f, 0.35f});
  const BodyId aside = scene.Leaf({1.5f, 1.38f, 0.45f});  // 0.03 beyond the mouth's side
  scene.Watch(near, mouth);
  scene.Watch(far, mouth);
  scene.Watch(aside, mouth);
  Sweep(mouth, {1, 0, 0}, 16);
  // The mouth reaches x = 0.16 k; it overlaps a flat leaf at x while |0.16 k - x| < 0.42.
  EXPECT_EQ(scene.History(near, mouth), "- - - Enter Stay Stay Stay Stay Exit - - - - - - -");
  EXPECT_EQ(scene.History(far, mouth), "- - - - - - - - - Enter Stay Stay Stay Stay Stay Exit");
  EXPECT_EQ(scene.History(aside, mouth), "- - - - - - - - - - - - - - - -");
}

struct TiltCase {
  const char* name;
  float rollDeg;   // about z: +x end goes up for positive roll
  float pathX;     // the mouth glides along z over this x
  bool touched;
};

class TiltedLeaf : public LeafTrigger, public ::testing::WithParamInterface<TiltCase> {};

// A thin mouth glides along z just above leaf height, inside the tilted
// leaf's bounds either way; only over the raised end does it touch the leaf.
TEST_P(TiltedLeaf, TouchedOnlyWhereTheBoxReallyReaches) {
  const TiltCase& c = GetParam();
  const BodyId leaf = scene.Leaf({0, 1.38f, 0}, Euler(0, 0, c.rollDeg));
  const BodyId mouth = scene.KinematicTrigger({0.02f, 0.05f, 0.1f}, {c.pathX, 1.45f, -1});
  const Aabb bounds = scene.world.WorldBounds(leaf);
  ASSERT_GT(bounds.max.y, 1.40f);  // the mouth's bottom
  ASSERT_LT(bounds.min.x, c.pathX - 0.02f);
  ASSERT_GT(bounds.max.x, c.pathX + 0.02f);
  scene.Watch(leaf, mouth);
  Sweep(mouth, {0, 0, 1}, 14);
  EXPECT_EQ(scene.History(leaf, mouth).find("Enter") != std::string::npos, c.touched)
      << scene.History(leaf, mouth);
}

INSTANTIATE_TEST_SUITE_P(Roll, TiltedLeaf,
                         ::testing::Values(TiltCase{"OverRaisedEnd", 30, 0.08f, true},
                                           TiltCase{"OverLoweredEnd", 30, -0.08f, false},
                                           TiltCase{"MirroredRaised", -30, -0.08f, true},
                                           TiltCase{"MirroredLowered", -30, 0.08f, false}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(LeafTrigger, SwallowedLeavesEndSilentlyAndReenterWhenReenabled) {
  const BodyId mouth = scene.KinematicTrigger({0.3f, 0.1f, 0.3f}, {0, 1.38f, 0});
  std::vector<BodyId> leaves;
  for (int i = 0; i < 10; ++i) leaves.push_back(scene.Leaf({0.35f * i, 1.38f, 0}));
  int swallowed = 0;
  int exits = 0;
  for (int step = 0; step < 30; ++step) {
    Sweep(mouth, {1, 0, 0}, 1);
    for (const ContactEvent& e : scene.world.Events()) {
      exits += e.kind == ContactEvent::Kind::TriggerExit ? 1 : 0;
      if (e.kind != ContactEvent::Kind::TriggerEnter) continue;
      const BodyId leaf = e.a == mouth ? e.b : e.a;
      EXPECT_EQ(scene.world.UserData(leaf), e.a == mouth ? e.userB : e.userA);
      scene.world.SetEnabled(leaf, false);
      ++swallowed;
    }
  }
  EXPECT_EQ(swallowed, 10);
  EXPECT_EQ(exits, 0);

  // Laid out again under the resting mouth: a fresh enter.
  scene.world.SetPose(leaves[0], scene.world.GetPose(mouth).position, {1, 0, 0, 0});
  scene.world.SetEnabled(leaves[0], true);
  scene.Watch(leaves[0], mouth);
  scene.Steps(2);
  EXPECT_EQ(scene.History(leaves[0], mouth), "Enter Stay");
}

TEST_F(LeafTrigger, DestroyedLeafEndsSilentlyAndItsHandleGoesStale) {
  const BodyId mouth = scene.KinematicTrigger({0.3f, 0.1f, 0.3f}, {0, 1.38f, 0});
  const BodyId leaf = scene.Leaf({0, 1.38f, 0});
  scene.Steps(1);
  ASSERT_EQ(scene.EventsOf(leaf, mouth).size(), 1u);
  scene.world.Destroy(leaf);
  EXPECT_FALSE(scene.world.IsValid(leaf));
  // The slot is reused with a new generation: the old handle stays stale.
  const BodyId next = scene.Leaf({0, 1.38f, 0});
  EXPECT_EQ(next.index, leaf.index);
  EXPECT_FALSE(scene.world.IsValid(leaf));
  scene.Watch(next, mouth);
  scene.Steps(1);
  EXPECT_EQ(scene.History(next, mouth), "Enter");
  EXPECT_EQ(scene.world.Events().size(), 1u);
}

}  // namespace
}  // namespace physics_test
