// A leaf's body made switched off, as a pooled leaf's is: it has no place in
// the grid until it joins, yet reads back where it is, and joins exactly
// where a leaf made switched on would be.

#include <gtest/gtest.h>

#include <vector>

#include "tests/engine/physics/PhysicsScene.h"

namespace physics_test {
namespace {

struct LeafCase {
  const char* name;
  glm::vec3 center;  // the collider's offset from its object
  glm::vec3 scale;
};

BodyDesc LeafDesc(const LeafCase& c, bool enabled) {
  BodyDesc d;
  d.kind = BodyKind::BulkStatic;
  d.shape = ShapeDesc::Box({0.12f, 0.02f, 0.12f}, c.center);
  d.position = {1.3f, 1.38f, -0.7f};
  d.rotation = Euler(12.0f, 200.0f, -7.0f);
  d.scale = c.scale;
  d.enabled = enabled;
  return d;
}

const LeafCase kLeaves[] = {
    {"centred", {0, 0, 0}, {1, 1, 1}},
    {"centred, mirrored", {0, 0, 0}, {-1, 1, 1}},
    {"off its centre", {0.05f, 0.01f, -0.03f}, {1, 1, 1}},
    {"off its centre, mirrored", {0.05f, 0.01f, -0.03f}, {1, -2, 1}},
};

TEST(LeafBody, ASwitchedOffLeafReadsItsBoundsAndJoinsWhereASwitchedOnOneIs) {
  for (const LeafCase& c : kLeaves) {
    PhysicsWorld on, off;
    const BodyId lit = on.Create(LeafDesc(c, true));
    const BodyId dark = off.Create(LeafDesc(c, false));
    const Aabb expected = on.WorldBounds(lit);
    EXPECT_EQ(off.WorldBounds(dark).min, expected.min) << c.name;
    EXPECT_EQ(off.WorldBounds(dark).max, expected.max) << c.name;
    std::vector<BodyId> found;
    off.OverlapSphere((expected.min + expected.max) * 0.5f, 0.05f, found);
    EXPECT_TRUE(found.empty()) << c.name << ": switched off, it is not in the world";
    off.SetEnabled(dark, true);
    off.OverlapSphere((expected.min + expected.max) * 0.5f, 0.05f, found);
    EXPECT_EQ(found, std::vector<BodyId>{dark}) << c.name;
    EXPECT_EQ(off.WorldBounds(dark).min, expected.min) << c.name;
    EXPECT_EQ(off.WorldBounds(dark).max, expected.max) << c.name;
  }
}

TEST(LeafBody, ASwitchedOffLeafLaidAfreshIsFoundThereAndNowhereElse) {
  PhysicsWorld world;
  const BodyId leaf = world.Create(LeafDesc(kLeaves[0], false));
  world.PlaceBulk(leaf, {-4, 1.38f, 6}, Euler(0, 30, 0), 9);
  std::vector<BodyId> found;
  world.OverlapSphere({-4, 1.38f, 6}, 0.05f, found);
  EXPECT_EQ(found, std::vector<BodyId>{leaf});
  world.OverlapSphere({1.3f, 1.38f, -0.7f}, 0.3f, found);
  EXPECT_TRUE(found.empty());
  EXPECT_EQ(world.Layer(leaf), 9u);
}

// A leaf made from its box alone is the body a full description makes:
// read back before it is laid, laid, and seen by triggers and queries.
TEST(LeafBody, ALeafMadeFromItsBoxAloneIsTheBodyAFullDescriptionMakes) {
  for (const LeafCase& c : kLeaves) {
    PhysicsWorld full, lean;
    BodyDesc d = LeafDesc(c, false);
    d.isTrigger = true;
    d.layer = 9;
    d.userData = 77;
    const BodyId a = full.Create(d);
    const BodyId b = lean.CreateUnplacedBulk(
        {d.shape.halfExtents, d.shape.center, d.isTrigger, d.layer, d.position, d.rotation, d.scale, d.userData});
    EXPECT_EQ(lean.Kind(b), BodyKind::BulkStatic) << c.name;
    EXPECT_FALSE(lean.IsEnabled(b)) << c.name;
    EXPECT_EQ(lean.IsTrigger(b), full.IsTrigger(a)) << c.name;
    EXPECT_EQ(lean.Layer(b), full.Layer(a)) << c.name;
    EXPECT_EQ(lean.UserData(b), full.UserData(a)) << c.name;
    EXPECT_EQ(lean.BodyCount(), 1u) << c.name;
    EXPECT_EQ(lean.GetPose(b).position, full.GetPose(a).position) << c.name;
    EXPECT_EQ(lean.WorldBounds(b).min, full.WorldBounds(a).min) << c.name;
    EXPECT_EQ(lean.WorldBounds(b).max, full.WorldBounds(a).max) << c.name;
    full.PlaceBulk(a, {-4, 1.38f, 6}, Euler(0, 30, 0), 9);
    lean.PlaceBulk(b, {-4, 1.38f, 6}, Euler(0, 30, 0), 9);
    EXPECT_EQ(lean.WorldBounds(b).min, full.WorldBounds(a).min) << c.name;
    EXPECT_EQ(lean.WorldBounds(b).max, full.WorldBounds(a).max) << c.name;
    std::vector<BodyId> found;
    lean.OverlapSphere({-4, 1.38f, 6}, 0.05f, found);
    EXPECT_EQ(found, std::vector<BodyId>{b}) << c.name;
  }
}

}  // namespace
}  // namespace physics_test
