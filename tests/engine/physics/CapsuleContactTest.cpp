// Capsule contacts in closed form: against brute force on random pairs, a
// table of the cases with one right answer, and bodies in a world resting and
// pushing the way they should.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "engine/physics/CapsuleContact.h"
#include "tests/engine/physics/PhysicsScene.h"

namespace physics_test {
namespace {

glm::vec3 At(const Segment& s, float t) { return s.p0 + (s.p1 - s.p0) * t; }

float PointToSegment(const glm::vec3& p, const Segment& s) {
  const glm::vec3 d = s.p1 - s.p0;
  const float len2 = glm::dot(d, d);
  const float t = len2 > 0.0f ? glm::clamp(glm::dot(p - s.p0, d) / len2, 0.0f, 1.0f) : 0.0f;
  return glm::distance(p, At(s, t));
}

// The smallest distance between the cores, sampled finely along `a`.
float SampledCoreDistance(const Segment& a, const Segment& b) {
  float best = 1e30f;
  for (int k = 0; k <= 4000; ++k) best = std::min(best, PointToSegment(At(a, k / 4000.0f), b));
  return best;
}
float SampledCoreDistance(const Segment& a, const OrientedBox& box) {
  float best = 1e30f;
  for (int k = 0; k <= 4000; ++k) best = std::min(best, std::sqrt(DistanceSq(box, At(a, k / 4000.0f))));
  return best;
}

// What every contact must satisfy, whatever the pair: a unit normal, and the
// point on A (B's point moved by normal * distance) on A's surface.
void ExpectConsistent(const ShapeContact& c, const Segment& a, float radiusA, const std::string& what) {
  EXPECT_NEAR(glm::length(c.normalOnB), 1.0f, 1e-5f) << what;
  const glm::vec3 onA = c.pointOnB + c.normalOnB * c.distance;
  EXPECT_NEAR(PointToSegment(onA, a), radiusA, 2e-4f) << what;
}

struct Randoms {
  std::mt19937 rng{5};
  std::uniform_real_distribution<float> u{-1.0f, 1.0f};
  glm::vec3 Vec(float scale) { return glm::vec3(u(rng), u(rng), u(rng)) * scale; }
  Segment Core(float reach, bool point) {
    const glm::vec3 centre = Vec(reach);
    const glm::vec3 half = point ? glm::vec3(0.0f) : Vec(1.0f);
    return {centre - half, centre + half};
  }
  float Radius() { return 0.1f + 0.4f * std::abs(u(rng)); }
  // Case i of a random pair: a's core within `reach` of the origin, b's
  // within half a metre; some cores are single points.
  struct Pair {
    Segment a;
    Segment b;
    float ra;
    float rb;
  };
  Pair CapsulePair(float reach, int i) {
    Pair p;
    p.a = Core(reach, i % 5 == 0);
    p.b = Core(0.5f, i % 7 == 0);
    p.ra = Radius();
    p.rb = Radius();
    return p;
  }
};

TEST(CapsuleContact, CapsulesApartMatchBruteForce) {
  Randoms r;
  int apart = 0;
  for (int i = 0; i < 400; ++i) {
    const auto [a, b, ra, rb] = r.CapsulePair(3.0f, i);
    const ShapeContact c = CapsuleCapsuleContact(a, ra, b, rb);
    const std::string what = "case " + std::to_string(i);
    EXPECT_NEAR(c.distance, SampledCoreDistance(a, b) - ra - rb, 2e-3f) << what;
    ExpectConsistent(c, a, ra, what);
    EXPECT_NEAR(PointToSegment(c.pointOnB, b), rb, 2e-4f) << what;
    apart += c.distance > 0.0f ? 1 : 0;
  }
  EXPECT_GT(apart, 100);
}

// The quick test may only pass over pairs the exact contact finds out of
// reach; near misses of every kind around the reach.
TEST(CapsuleContact, SurelyApartNeverPassesOverAPairInReach) {
  Randoms r;
  int surely = 0;
  for (int i = 0; i < 4000; ++i) {
    const auto [a, b, ra, rb] = r.CapsulePair(2.5f, i);
    const float reach = 0.02f + 0.3f * std::abs(r.u(r.rng));
    if (!SurelyApart(a, ra, b, rb, reach)) continue;
    ++surely;
    EXPECT_GE(CapsuleCapsuleContact(a, ra, b, rb).distance, reach) << "case " << i;
  }
  EXPECT_GT(surely, 500);
}

TEST(CapsuleContact, SurelyApartFindsUprightNeighboursByTheirGap) {
  const auto upright = [](float x, float z, float y = 1.0f) { return Segment{{x, y - 0.5f, z}, {x, y + 0.5f, z}}; };
  const float reach = 0.02f;
  // Radii 0.5: the surfaces are the centres' distance less one apart.
  EXPECT_TRUE(SurelyApart(upright(0, 0), 0.5f, upright(0.8f, 0.8f), 0.5f, reach)) << "gap 0.13";
  EXPECT_FALSE(SurelyApart(upright(0, 0), 0.5f, upright(1.015f, 0), 0.5f, reach)) << "gap 0.015, in reach";
  EXPECT_FALSE(SurelyApart(upright(0, 0), 0.5f, upright(0.2f, 0.2f, 1.5f), 0.5f, reach)) << "overlapping";
  // A millimetre past the reach is too close to call near the origin, and
  // so is a centimetre a kilometre out.
  EXPECT_FALSE(SurelyApart(upright(0, 0), 0.5f, upright(1.0205f, 0), 0.5f, reach));
  EXPECT_FALSE(SurelyApart(upright(1000, 0), 0.5f, upright(1001.03f, 0), 0.5f, reach));
  EXPECT_TRUE(SurelyApart(upright(1000, 0), 0.5f, upright(1001.1f, 0), 0.5f, reach));
}

TEST(CapsuleContact, CapsuleAndBoxApartMatchBruteForce) {
  Randoms r;
  int apart = 0;
  for (int i = 0; i < 400; ++i) {
    OrientedBox box;
    box.axes = glm::mat3_cast(glm::normalize(glm::quat(r.u(r.rng), r.u(r.rng), r.u(r.rng), r.u(r.rng))));
    box.halfExtents = glm::abs(r.Vec(1.0f)) + glm::vec3(0.05f);
    const Segment a = r.Core(3.0f, i % 5 == 0);
    const float radius = r.Radius();
    const float core = SampledCoreDistance(a, box);
    if (core < 1e-3f) continue;  // the core reaches the box: see the table below
    const ShapeContact c = CapsuleBoxContact(a, radius, box);
    const std::string what = "case " + std::to_string(i);
    EXPECT_NEAR(c.distance, core - radius, 2e-3f) << what;
    ExpectConsistent(c, a, radius, what);
    EXPECT_NEAR(DistanceSq(box, c.pointOnB), 0.0f, 1e-8f) << what;
    // B's point is where the normal leaves the box: pushing it out along the
    // normal keeps it closest to the same point.
    EXPECT_NEAR(glm::distance(ClosestPoint(box, c.pointOnB + c.normalOnB * 0.1f), c.pointOnB), 0.0f, 1e-4f) << what;
    ++apart;
  }
  EXPECT_GT(apart, 200);
}

struct Case {
  const char* name;
  Segment a;
  float radius;
  bool againstBox;  // else against the capsule `other`
  Segment other;
  float otherRadius;
  glm::vec3 point;
  glm::vec3 normal;
  float distance;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// The ground box [-10, 10] x [-1, 0] x [-10, 10] for the box rows.
OrientedBox Ground() {
  OrientedBox box;
  box.center = {0, -0.5f, 0};
  box.halfExtents = {10, 0.5f, 10};
  return box;
}

class CapsuleContactCases : public ::testing::TestWithParam<Case> {};

TEST_P(CapsuleContactCases, GiveTheOneRightContact) {
  const Case& k = GetParam();
  const ShapeContact c = k.againstBox ? CapsuleBoxContact(k.a, k.radius, Ground())
                                      : CapsuleCapsuleContact(k.a, k.radius, k.other, k.otherRadius);
  EXPECT_NEAR(c.distance, k.distance, 1e-5f);
  EXPECT_NEAR(glm::distance(c.normalOnB, k.normal), 0.0f, 1e-5f)
      << c.normalOnB.x << " " << c.normalOnB.y << " " << c.normalOnB.z;
  EXPECT_NEAR(glm::distance(c.pointOnB, k.point), 0.0f, 1e-5f)
      << c.pointOnB.x << " " << c.pointOnB.y << " " << c.pointOnB.z;
}

const glm::vec3 kUp{0, 1, 0};
INSTANTIATE_TEST_SUITE_P(
    Table, CapsuleContactCases,
    ::testing::Values(
        // An enemy (a capsule as tall as wide) sinking 1 cm into the ground.
        Case{"BallCapsuleOnGround", {{2, 0.49f, 3}, {2, 0.49f, 3}}, 0.5f, true, {}, 0, {2, 0, 3}, kUp, -0.01f},
        // Upright on the ground: the lower cap touches.
        Case{"UprightOnGround", {{1, 0.5f, 1}, {1, 1.5f, 1}}, 0.5f, true, {}, 0, {1, 0, 1}, kUp, 0.0f},
        // Lying flat above it: the middle of the core, not an end.
        Case{"LyingAboveGround", {{-1, 0.7f, 0}, {3, 0.7f, 0}}, 0.5f, true, {}, 0, {1, 0, 0}, kUp, 0.2f},
        // Past the ground's edge and below its top: out through the side.
        Case{"BesideTheSide",
             {{10.6f, -0.5f, 0}, {10.6f, -0.5f, 0}},
             0.5f,
             true,
             {},
             0,
             {10, -0.5f, 0},
             {1, 0, 0},
             0.1f},
        // The core sunk into the box: out through the nearest face.
        Case{"CoreSunkIn", {{0, -0.2f, 0}, {2, -0.2f, 0}}, 0.3f, true, {}, 0, {1, 0, 0}, kUp, -0.5f},
        Case{"CoreTiltedIn", {{0, -0.3f, 0}, {0, 0.2f, 0.5f}}, 0.1f, true, {}, 0, {0, 0, 0}, kUp, -0.4f},
        // Two enemies side by side, 0.1 into each other.
        Case{"BallsOverlapping",
             {{0.9f, 0.5f, 0}, {0.9f, 0.5f, 0}},
             0.5f,
             false,
             {{0, 0.5f, 0}, {0, 0.5f, 0}},
             0.5f,
             {0.5f, 0.5f, 0},
             {1, 0, 0},
             -0.1f},
        // Parallel upright capsules, offset in height: the middle of the
        // stretch they share.
        Case{"ParallelSideBySide",
             {{1, 0, 0}, {1, 2, 0}},
             0.4f,
             false,
             {{0, 1, 0}, {0, 3, 0}},
             0.4f,
             {0.4f, 1.5f, 0},
             {1, 0, 0},
             0.2f},
        // Crossing cores: perpendicular to both, the upper way.
        Case{"CoresCross",
             {{-1, 0.2f, 0}, {1, 0.2f, 0}},
             0.3f,
             false,
             {{0, 0.2f, -1}, {0, 0.2f, 1}},
             0.3f,
             {0, 0.5f, 0},
             kUp,
             -0.6f},
        // Two enemies at one spot: pushed apart sideways, never up.
        Case{"SameSpot",
             {{2, 0.5f, 2}, {2, 0.5f, 2}},
             0.5f,
             false,
             {{2, 0.5f, 2}, {2, 0.5f, 2}},
             0.5f,
             {2.5f, 0.5f, 2},
             {1, 0, 0},
             -1.0f}),
    [](const ::testing::TestParamInfo<Case>& row) { return std::string(row.param.name); });

TEST(CapsuleContact, SwappedSeesTheSameContactFromB) {
  const Segment a{{0.2f, 0.3f, 0}, {0.2f, 1.3f, 0}};
  const ShapeContact c = CapsuleBoxContact(a, 0.5f, Ground());
  const ShapeContact s = Swapped(c);
  EXPECT_EQ(s.distance, c.distance);
  EXPECT_EQ(s.normalOnB, -c.normalOnB);
  // Seen from the box, B's point lies on the capsule and A's on the box.
  EXPECT_NEAR(PointToSegment(s.pointOnB, a), 0.5f, 1e-5f);
  EXPECT_NEAR(DistanceSq(Ground(), s.pointOnB + s.normalOnB * s.distance), 0.0f, 1e-8f);
}

// In a world: capsules come to rest on boxes and on each other at the heights
// their shapes give, in either creation order.
TEST(CapsuleContact, CapsulesRestWhereTheirShapesSay) {
  for (const bool floorFirst : {true, false}) {
    PhysicsScene scene;
    BodyId upright, lying, ball;
    if (floorFirst) scene.Floor();
    upright = scene.Add(BodyKind::Dynamic, ShapeDesc::Capsule(0.5f, 2.0f), {-3, 1.3f, 0});
    lying = scene.Add(BodyKind::Dynamic, ShapeDesc::Capsule(0.25f, 2.0f, 0), {0, 0.6f, 0});
    ball = scene.Add(BodyKind::Dynamic, ShapeDesc::Capsule(0.5f, 1.0f), {3, 0.8f, 0});
    const BodyId onTop = scene.Add(BodyKind::Dynamic, ShapeDesc::Capsule(0.5f, 1.0f), {3.4f, 2.0f, 0});
    if (!floorFirst) scene.Floor();
    scene.Steps(150);
    const std::string order = floorFirst ? "floor first" : "floor last";
    EXPECT_NEAR(scene.world.GetPosition(upright).y, 1.0f, 0.02f) << order;
    EXPECT_NEAR(scene.world.GetPosition(lying).y, 0.25f, 0.02f) << order;
    EXPECT_NEAR(scene.world.GetPosition(lying).x, 0.0f, 0.02f) << order;
    EXPECT_NEAR(scene.world.GetPosition(ball).y, 0.5f, 0.02f) << order;
    EXPECT_LT(glm::length(scene.world.Velocity(lying)), 0.05f) << order;
    // The one dropped onto the ball slid off it and lies beside it.
    const glm::vec3 top = scene.world.GetPosition(onTop);
    EXPECT_NEAR(top.y, 0.5f, 0.02f) << order;
    EXPECT_GE(glm::distance(top, scene.world.GetPosition(ball)), 0.98f) << order;
  }
}

// The events the game hears from a capsule pair: points between the two and
// normals toward the body that hears them.
TEST(CapsuleContact, EventsCarryThePairsPointsAndNormals) {
  PhysicsScene scene;
  const BodyId floor = scene.Floor();
  const BodyId enemy = scene.Add(BodyKind::Dynamic, ShapeDesc::Capsule(0.5f, 1.0f), {0, 0.49f, 0});
  scene.Step();
  const std::vector<ContactEvent> events = scene.EventsOf(floor, enemy);
  ASSERT_EQ(events.size(), 1u);
  ASSERT_GT(events[0].Points().size(), 0u);
  const float towardA = events[0].a == enemy ? 1.0f : -1.0f;
  for (const ContactPoint& p : events[0].Points()) {
    EXPECT_NEAR(p.position.y, 0.0f, 0.01f);
    EXPECT_GT(glm::dot(p.normal, kUp) * towardA, 0.99f);
    EXPECT_LT(p.separation, 0.0f);
  }
}

// Lifted 4 cm off the floor, past the reach of its contacts but not of the
// broadphase, the capsule's pair lives on: its old points must go, so that it
// hears the exit, and it hears the floor again when it lands.
TEST(CapsuleContact, LiftedJustOffTheFloorItLeavesAndLandsAgain) {
  PhysicsScene scene;
  const BodyId floor = scene.Floor();
  const BodyId enemy = scene.Add(BodyKind::Dynamic, ShapeDesc::Capsule(0.5f, 1.0f), {0, 0.49f, 0});
  scene.Watch(floor, enemy);
  scene.Steps(3);
  scene.world.SetPose(enemy, {0, 0.54f, 0}, glm::quat(1, 0, 0, 0));
  scene.world.SetVelocity(enemy, glm::vec3(0.0f));
  scene.Steps(12);
  EXPECT_EQ(scene.History(floor, enemy), "CEnter CStay CStay CExit - - - - CEnter CStay CStay CStay CStay CStay CStay");
}

}  // namespace
}  // namespace physics_test
