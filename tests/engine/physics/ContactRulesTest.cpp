// Which pairs produce which events: body kinds, triggers, and the layer matrix.

#include <gtest/gtest.h>

#include "tests/engine/physics/PhysicsScene.h"

namespace physics_test {
namespace {

struct Party {
  BodyKind kind;
  bool trigger;
};

// "CEnter" stands for a solid collision and "Enter" for a trigger overlap.
struct PairCase {
  const char* name;
  Party first;
  Party second;
  const char* expected;  // event of the first step, or "-"
};

class PairRules : public ::testing::TestWithParam<PairCase> {};

TEST_P(PairRules, OverlappingPairReportsExpectedEvent) {
  const PairCase& c = GetParam();
  PhysicsScene scene;
  // With no gravity the overlap comes from the placement alone, not from falling.
  scene.world.SetGravity({0, 0, 0});
  const ShapeDesc box = ShapeDesc::Box({0.5f, 0.5f, 0.5f});
  const BodyId a = scene.Add(c.first.kind, box, {0, 1, 0}, {1, 0, 0, 0}, c.first.trigger);
  // Boxes one unit wide, shifted by 0.3 in x and 0.2 in y, share a region of 0.7 x 0.8 x 1, so
  // every pair truly overlaps and a "-" comes from the rules, not from distance.
  const BodyId b = scene.Add(c.second.kind, box, {0.3f, 1.2f, 0}, {1, 0, 0, 0}, c.second.trigger);
  scene.Watch(a, b);
  scene.Step();
  EXPECT_EQ(scene.History(a, b), c.expected);
}

constexpr Party kStatic{BodyKind::Static, false};
constexpr Party kStaticTrigger{BodyKind::Static, true};
constexpr Party kKinematic{BodyKind::Kinematic, false};
constexpr Party kKinematicTrigger{BodyKind::Kinematic, true};
constexpr Party kDynamic{BodyKind::Dynamic, false};
constexpr Party kDynamicTrigger{BodyKind::Dynamic, true};
constexpr Party kBulk{BodyKind::BulkStatic, false};
constexpr Party kBulkTrigger{BodyKind::BulkStatic, true};

// The rows follow three rules. Two bodies that are static or bulk static report nothing, even if
// one is a trigger. Otherwise a trigger on either side gives "Enter". A solid pair gives "CEnter"
// only if one body is dynamic and the other is not bulk static, so DynamicBulk stays silent where
// DynamicStatic does not.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PairRules,
    ::testing::Values(PairCase{"StaticStatic", kStatic, kStatic, "-"},
                      PairCase{"StaticTriggerStatic", kStaticTrigger, kStatic, "-"},
                      PairCase{"KinematicStatic", kKinematic, kStatic, "-"},
                      PairCase{"KinematicKinematic", kKinematic, kKinematic, "-"},
                      PairCase{"KinematicTriggerStatic", kKinematicTrigger, kStatic, "Enter"},
                      PairCase{"StaticTriggerKinematic", kStaticTrigger, kKinematic, "Enter"},
                      PairCase{"TwoTriggers", kKinematicTrigger, kStaticTrigger, "Enter"},
                      PairCase{"DynamicStatic", kDynamic, kStatic, "CEnter"},
                      PairCase{"DynamicKinematic", kDynamic, kKinematic, "CEnter"},
                      PairCase{"DynamicTriggerStatic", kDynamicTrigger, kStatic, "Enter"},
                      PairCase{"StaticTriggerBulk", kStaticTrigger, kBulk, "-"},
                      PairCase{"KinematicTriggerBulk", kKinematicTrigger, kBulk, "Enter"},
                      PairCase{"DynamicTriggerBulk", kDynamicTrigger, kBulk, "Enter"},
                      PairCase{"KinematicBulkTrigger", kKinematic, kBulkTrigger, "Enter"},
                      PairCase{"KinematicBulk", kKinematic, kBulk, "-"},
                      PairCase{"DynamicBulk", kDynamic, kBulk, "-"},
                      PairCase{"BulkBulkTrigger", kBulk, kBulkTrigger, "-"}),
    [](const auto& param) { return std::string(param.param.name); });

// --- Layers ---------------------------------------------------------------------------

struct LayerCase {
  uint32_t a;
  uint32_t b;
  bool ignored;
};

class LayerRules : public ::testing::TestWithParam<LayerCase> {};

// Two pairs share the layers under test: a ball falling onto a floor for solid contact, and a leaf
// inside a kinematic trigger for overlap. Ignoring the layers must silence both.
TEST_P(LayerRules, IgnoredLayersNeitherCollideNorTrigger) {
  const LayerCase& c = GetParam();
  PhysicsScene scene;
  if (c.ignored) scene.world.IgnoreLayerCollision(c.a, c.b);
  // Both argument orders are asked, because the matrix must be symmetric although the pair was
  // ignored in one order only.
  EXPECT_EQ(scene.world.Layers().Collides(c.a, c.b), !c.ignored);
  EXPECT_EQ(scene.world.Layers().Collides(c.b, c.a), !c.ignored);

  const BodyId floor = scene.Floor(c.b);
  const BodyId ball = scene.Ball({0, 0.6f, 0}, 0.5f, c.a);
  const BodyId leaf = scene.Leaf({5, 1.38f, 5}, {1, 0, 0, 0}, c.b);
  // The trigger sits at the leaf's own position, so the two overlap from the first step.
  const BodyId mouth = scene.KinematicTrigger({0.3f, 0.1f, 0.3f}, {5, 1.38f, 5}, c.a);
  scene.Watch(floor, ball);
  scene.Watch(leaf, mouth);
  scene.Steps(50);

  const bool collides = !c.ignored;
  // The ball starts above the floor and needs some steps to land, so its event may come anywhere
  // in the history.
  EXPECT_EQ(scene.History(floor, ball).find("CEnter") != std::string::npos, collides);
  // Here the event must come first. Matching the start also tells "Enter" from "CEnter", which
  // contains it.
  EXPECT_EQ(scene.History(leaf, mouth).starts_with("Enter"), collides);
  // Ignoring layers lets the ball fall through the floor.
  EXPECT_EQ(scene.world.GetPose(ball).position.y > 0.4f, collides);
}

// Layer 31 is the top bit of the 32-bit mask, where a shift or sign mistake would show. Rows such
// as {4, 4} ignore a layer against itself.
INSTANTIATE_TEST_SUITE_P(Matrix, LayerRules,
                         ::testing::Values(LayerCase{0, 0, false}, LayerCase{0, 1, false},
                                           LayerCase{3, 5, true}, LayerCase{4, 4, true},
                                           LayerCase{31, 0, false}, LayerCase{31, 31, false},
                                           LayerCase{31, 31, true}, LayerCase{31, 2, true},
                                           LayerCase{0, 31, true}));

TEST(LayerMatrix, IgnoringIsSymmetricAndReversible) {
  LayerMatrix m;
  m.IgnoreLayerCollision(31, 2);
  EXPECT_FALSE(m.Collides(2, 31));
  // Each layer loses only the other's bit: layer 2 keeps 0x7FFFFFFF and layer 31 keeps 0xFFFFFFFB.
  EXPECT_EQ(m.Mask(2), ~(1u << 31));
  EXPECT_EQ(m.Mask(31), ~(1u << 2));
  // The undo names the layers in the opposite order, and must still restore both masks.
  m.IgnoreLayerCollision(2, 31, false);
  EXPECT_TRUE(m.Collides(31, 2));
  EXPECT_EQ(m.Mask(31), 0xFFFFFFFFu);
}

TEST(LayerMatrix, ChangingItRefreshesBodiesAlreadyTouching) {
  PhysicsScene scene;
  const BodyId floor = scene.Floor(7);
  const BodyId ball = scene.Ball({0, 0.6f, 0}, 0.5f, 31);
  const BodyId leaf = scene.Leaf({5, 1.38f, 5}, {1, 0, 0, 0}, 7);
  const BodyId mouth = scene.KinematicTrigger({0.3f, 0.1f, 0.3f}, {5, 1.38f, 5}, 31);
  scene.Steps(30);
  // The ball must be resting on the floor by now; had it fallen through, the exit expected below
  // would prove nothing.
  ASSERT_GT(scene.world.GetPose(ball).position.y, 0.4f);
  // Watching starts only after the settling steps, so the histories below hold just the two steps
  // after the change.
  scene.Watch(floor, ball);
  scene.Watch(leaf, mouth);

  scene.world.IgnoreLayerCollision(7, 31);
  scene.Steps(2);
  // The pair hears exactly one exit on the first step after the change, then silence.
  EXPECT_EQ(scene.History(floor, ball), "CExit -");
  EXPECT_EQ(scene.History(leaf, mouth), "Exit -");
  scene.Steps(50);
  // A resting ball has its centre near 0.5. Below 0 it has really dropped through, so the change
  // also sets a body at rest moving again.
  EXPECT_LT(scene.world.GetPose(ball).position.y, 0.0f);
}

}  // namespace
}  // namespace physics_test
