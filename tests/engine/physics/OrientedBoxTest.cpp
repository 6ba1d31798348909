// Exact box tests used for BulkStatic boxes, checked against brute force.

#include <gtest/gtest.h>

#include <optional>
#include <random>

#include "engine/physics/OrientedBox.h"
#include "engine/physics/ScaledShape.h"
#include "tests/engine/physics/PhysicsScene.h"

namespace physics_test {
namespace {

// The rotation is kept as a matrix, so the quaternion has to be of unit length: mat3_cast does not
// normalise it.
OrientedBox Box(const glm::vec3& centre, const glm::quat& rotation, const glm::vec3& half) {
  return OrientedBox{centre, glm::mat3_cast(rotation), half};
}

// Takes the least distance over 4001 points of the segment, both ends among them. A sample can
// only be as near as the true closest point or farther, so apart from rounding the result errs
// upward.
float BruteSegmentDistanceSq(const OrientedBox& box, const glm::vec3& a, const glm::vec3& b) {
  float best = 1e30f;
  for (int i = 0; i <= 4000; ++i) best = std::min(best, DistanceSq(box, glm::mix(a, b, i / 4000.0f)));
  return best;
}

TEST(OrientedBox, SegmentDistanceMatchesBruteForce) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> u(-2, 2);
  for (int i = 0; i < 200; ++i) {
    // Half extents run from 0.05 to 1.05, so no random box is flat.
    const OrientedBox box = Box({u(rng), u(rng), u(rng)}, Euler(u(rng) * 90, u(rng) * 90, u(rng) * 90),
                                glm::abs(glm::vec3(u(rng), u(rng), u(rng))) * 0.5f + 0.05f);
    const glm::vec3 a(u(rng), u(rng), u(rng));
    const glm::vec3 b(u(rng), u(rng), u(rng));
    const float exact = SegmentDistanceSq(box, a, b);
    const float brute = BruteSegmentDistanceSq(box, a, b);
    // One-sided: the exact answer may not exceed any sampled one, beyond rounding.
    ASSERT_LE(exact, brute + 1e-5f) << "case " << i;
    // Compared as lengths, not squares, since the sampling error is bounded in length. The longest
    // segment is about 6.93, so samples lie 0.0017 apart and one falls within 0.0009 of the
    // closest point, inside the 0.002 allowed.
    ASSERT_NEAR(std::sqrt(exact), std::sqrt(brute), 2e-3f) << "case " << i;
  }
}

TEST(OrientedBox, SphereCastMatchesBruteForceAndIgnoresStartOverlap) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> u(-1, 1);
  int hits = 0;
  for (int i = 0; i < 300; ++i) {
    const OrientedBox box = Box({0, 0, 0}, Euler(u(rng) * 90, u(rng) * 90, u(rng) * 90), {0.5f, 0.2f, 0.4f});
    const glm::vec3 origin = glm::vec3(u(rng), u(rng), u(rng)) * 3.0f;
    // Aimed at the box in the middle with some scatter, so that the run holds both hits and
    // misses.
    const glm::vec3 dir = glm::normalize(-origin + glm::vec3(u(rng), u(rng), u(rng)) * 0.8f);
    const float r = 0.1f + 0.3f * std::abs(u(rng));
    const auto hit = SphereCast(box, origin, r, dir, 6.0f);
    // Brute force: the first sample within r of the box.
    std::optional<float> brute;
    // A sphere that starts closer than r leaves `brute` empty, which demands that the cast report
    // nothing, even if the path leads deeper into the box.
    if (DistanceSq(box, origin) >= r * r) {
      for (int k = 0; k <= 20000 && !brute; ++k) {
        // Samples are 0.0003 apart, so the first one within r comes only just after the true
        // contact, well under the 0.002 allowed below.
        const float t = 6.0f * k / 20000.0f;
        if (DistanceSq(box, origin + dir * t) <= r * r) brute = t;
      }
    }
    ASSERT_EQ(hit.has_value(), brute.has_value()) << "case " << i;
    if (!hit) continue;
    ++hits;
    ASSERT_NEAR(hit->distance, *brute, 2e-3f) << "case " << i;
    const glm::vec3 centre = origin + dir * hit->distance;
    EXPECT_NEAR(glm::distance(hit->point, centre), r, 1e-3f) << "case " << i;
    // Together with the check above, this pins the hit point from both sides: r away from the
    // sphere's centre, and the very point of the box nearest to it.
    EXPECT_NEAR(glm::distance(hit->point, ClosestPoint(box, centre)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::length(hit->normal), 1.0f, 1e-4f);
  }
  // Keeps the test from passing on misses alone, where the checks on distance, point and normal
  // are skipped.
  EXPECT_GT(hits, 100);
}

// An unrotated box answers the same through the shortcut for boxes along the
// world's axes: faces, edges and corners met, the touch band at the start,
// starting inside, and sweeps too short to reach.
TEST(OrientedBox, AlignedSphereCastAnswersAsTheTurnedOne) {
  // Spans x -1 to 5, y -1 to 0 and z -3 to 1. With the sphere's radius of 0.5, a centre at y = 0.5
  // just touches the top face.
  const OrientedBox ground = Box({2, -0.5f, -1}, glm::quat(1, 0, 0, 0), {3, 0.5f, 2});
  struct Case {
    const char* name;
    glm::vec3 origin;
    glm::vec3 dir;
    float length;
  };
  // No expected results are listed, as the general cast is the reference. The first case meets the
  // top after 0.051 of its 0.151; the edge case starts 0.707 from the edge and meets it after
  // 0.207; the last needs 1.0 and gets 0.9.
  const Case cases[] = {
      {"down onto the top face", {2.5f, 0.551f, -0.5f}, {0, -1, 0}, 0.151f},
      {"along the top, clear of it", {2, 0.502f, -1}, {1, 0, 0}, 0.2f},
      {"into a side face", {-2, -0.4f, -1}, {1, 0, 0}, 2},
      {"onto an edge", {-1.5f, 0.5f, -1}, glm::normalize(glm::vec3(1, -1, 0)), 2},
      {"onto a corner", {-1.5f, 0.5f, -3.5f}, glm::normalize(glm::vec3(1, -1, 1)), 3},
      {"touching, moving in", {2, 0.50005f, -1}, {0, -1, 0}, 1},
      {"touching, moving away", {2, 0.50005f, -1}, {0, 1, 0}, 1},
      {"starting inside", {2, 0.2f, -1}, {0, -1, 0}, 1},
      {"short of it", {2, 1.5f, -1}, {0, -1, 0}, 0.9f},
  };
  for (const Case& c : cases) {
    const auto turned = SphereCast(ground, c.origin, 0.5f, c.dir, c.length);
    const auto aligned = SphereCastAligned(ground, c.origin, 0.5f, c.dir, c.length);
    ASSERT_EQ(aligned.has_value(), turned.has_value()) << c.name;
    if (!turned) continue;
    EXPECT_NEAR(aligned->distance, turned->distance, 1e-6f) << c.name;
    EXPECT_NEAR(glm::distance(aligned->point, turned->point), 0.0f, 1e-6f) << c.name;
    EXPECT_NEAR(glm::distance(aligned->normal, turned->normal), 0.0f, 1e-6f) << c.name;
    // The normal points from the surface met toward the sphere's centre.
    const glm::vec3 centre = c.origin + c.dir * turned->distance;
    // The centre is 0.5 from the point met, so a unit normal gives a dot product of 0.5 only when
    // it lies along that radius; a flipped one would give -0.5.
    EXPECT_NEAR(glm::dot(turned->normal, centre - turned->point), 0.5f, 1e-4f) << c.name;
  }
}

// Spheres and capsules are swept exactly too; brute force samples the
// distance from the moving centre to the collider's axis.
TEST(ScaledShape, RoundSweepsMatchBruteForce) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> u(-1, 1);
  int hits = 0;
  for (int i = 0; i < 300; ++i) {
    WorldShape shape;
    // Every third shape is a sphere, its axis shrunk to the origin by the zero `half`; the others
    // are capsules whose axis runs through the origin in a random direction.
    shape.type = i % 3 == 0 ? ShapeType::Sphere : ShapeType::Capsule;
    shape.radius = 0.2f + 0.3f * std::abs(u(rng));
    const glm::vec3 half = shape.type == ShapeType::Sphere ? glm::vec3(0.0f) : glm::vec3(u(rng), u(rng), u(rng));
    shape.p0 = -half;
    shape.p1 = half;
    const glm::vec3 origin = glm::vec3(u(rng), u(rng), u(rng)) * 3.0f;
    const glm::vec3 dir = glm::normalize(-origin + glm::vec3(u(rng), u(rng), u(rng)) * 1.5f);
    // Every fourth sweep has radius zero, which makes it a plain ray.
    const float r = i % 4 == 0 ? 0.0f : 0.1f + 0.3f * std::abs(u(rng));
    const auto hit = SweepSphere(shape, origin, r, dir, 6.0f);
    // ClosestPoint gives a point on the surface, so the radius is added to get the distance to the
    // axis. Inside the collider that sum would be wrong, and 0 stands for "deeper than any reach".
    const auto axisDistance = [&](const glm::vec3& p) {
      bool inside = false;
      const glm::vec3 onSurface = ClosestPoint(shape, p, inside);
      return inside ? 0.0f : glm::distance(p, onSurface) + shape.radius;
    };
    const float reach = shape.radius + r;
    std::optional<float> brute;
    // Same rule as for boxes: starting within reach must yield no hit.
    if (axisDistance(origin) >= reach) {
      for (int k = 0; k <= 20000 && !brute; ++k) {
        const float t = 6.0f * k / 20000.0f;
        if (axisDistance(origin + dir * t) <= reach) brute = t;
      }
    }
    ASSERT_EQ(hit.has_value(), brute.has_value()) << "case " << i;
    if (!hit) continue;
    ++hits;
    ASSERT_NEAR(hit->distance, *brute, 2e-3f) << "case " << i;
    const glm::vec3 centre = origin + dir * hit->distance;
    EXPECT_NEAR(glm::distance(hit->point, centre), r, 1e-3f) << "case " << i;
    EXPECT_NEAR(glm::length(hit->normal), 1.0f, 1e-4f);
    // The normal points from the surface toward the sphere's centre.
    if (r > 0.0f) {
      EXPECT_NEAR(glm::dot(hit->normal, (centre - hit->point) / r), 1.0f, 1e-3f) << "case " << i;
    }
  }
  EXPECT_GT(hits, 80);
}

// A sphere of 0.5 swept at a ball of 0.5 (reach 1): the cases at the edge of
// reach, of the touch band at the start, and of the cast's length.
TEST(ScaledShape, BallSweepsDecideAtTheEdges) {
  // Only type and radius are set; the expected distances and the checks below take the ball to be
  // centred on the origin.
  WorldShape ball;
  ball.type = ShapeType::Sphere;
  ball.radius = 0.5f;
  struct Case {
    const char* name;
    glm::vec3 origin;
    glm::vec3 dir;
    float length;
    std::optional<float> distance;
  };
  // Grazing at 0.999, contact comes 0.0447 before the closest pass, at 2.955. A gap of 0.0003 must
  // still be measured, while one of 0.00005 counts as touching: distance 0 when moving in, no hit
  // when moving away or along. From x = -3 the gap is 2, so a length of 1.99 misses and 2.01 hits.
  const Case cases[] = {
      {"grazing inside reach", {-3, 0.999f, 0}, {1, 0, 0}, 5, 3.0f - std::sqrt(1.0f - 0.999f * 0.999f)},
      {"grazing outside reach", {-3, 1.001f, 0}, {1, 0, 0}, 5, std::nullopt},
      {"clear by a hair, moving in", {-1.0003f, 0, 0}, {1, 0, 0}, 5, 0.0003f},
      {"touching, moving in", {-1.00005f, 0, 0}, {1, 0, 0}, 5, 0.0f},
      {"touching, moving away", {-1.00005f, 0, 0}, {-1, 0, 0}, 5, std::nullopt},
      {"touching, moving along", {-1.00005f, 0, 0}, {0, 1, 0}, 5, std::nullopt},
      {"far, moving away", {-3, 0, 0}, {-1, 0, 0}, 5, std::nullopt},
      {"beside, moving across", {1.0002f, 0, 0}, {0, 0, 1}, 5, std::nullopt},
      {"starting inside", {-0.5f, 0, 0}, {1, 0, 0}, 5, std::nullopt},
      {"short of it", {-3, 0, 0}, {1, 0, 0}, 1.99f, std::nullopt},
      {"just reaching it", {-3, 0, 0}, {1, 0, 0}, 2.01f, 2.0f},
  };
  for (const Case& c : cases) {
    const auto hit = SweepSphere(ball, c.origin, 0.5f, c.dir, c.length);
    ASSERT_EQ(hit.has_value(), c.distance.has_value()) << c.name;
    if (!hit) continue;
    EXPECT_NEAR(hit->distance, *c.distance, 1e-4f) << c.name;
    EXPECT_NEAR(glm::length(hit->point), 0.5f, 1e-4f) << c.name;
    EXPECT_NEAR(glm::dot(hit->normal, glm::normalize(c.origin + c.dir * hit->distance)), 1.0f, 1e-4f) << c.name;
  }
}

// The name becomes part of the test's name, so it must be unique and hold no spaces or
// punctuation.
struct SatCase {
  const char* name;
  glm::vec3 offset;
  glm::vec3 eulerDeg;
  bool overlaps;
};

class BoxBox : public ::testing::TestWithParam<SatCase> {};

// A unit cube (half 0.5) at the origin against a leaf-sized box.
TEST_P(BoxBox, SeparatingAxesDecide) {
  const SatCase& c = GetParam();
  const OrientedBox cube = Box({0, 0, 0}, {1, 0, 0, 0}, glm::vec3(0.5f));
  const OrientedBox leaf = Box(c.offset, Euler(c.eulerDeg.x, c.eulerDeg.y, c.eulerDeg.z), {0.12f, 0.02f, 0.12f});
  // Asked both ways round, since the answer must not depend on which box comes first.
  EXPECT_EQ(Overlaps(cube, leaf), c.overlaps);
  EXPECT_EQ(Overlaps(leaf, cube), c.overlaps);
}

// Unturned, the leaf reaches 0.12, so boxes part beyond 0.62 and 0.625 is just clear. In
// DiamondCornerOfBounds both x and z overlap (0.62 - 0.17 = 0.45), but along the diagonal the leaf
// starts at 0.877 - 0.12 = 0.757, past the cube's edge at 0.707: only the leaf's own axis
// separates them.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoxBox,
    ::testing::Values(
        SatCase{"Inside", {0.2f, 0.1f, 0}, {0, 0, 0}, true},
        SatCase{"FaceOverlap", {0.6f, 0, 0}, {0, 0, 0}, true},
        SatCase{"JustApart", {0.625f, 0, 0}, {0, 0, 0}, false},
        // Yawed 45: a diamond whose tip reaches 0.17; its bounds reach the cube first.
        SatCase{"DiamondTipIn", {0.66f, 0, 0}, {0, 45, 0}, true},
        SatCase{"DiamondCornerOfBounds", {0.62f, 0, 0.62f}, {0, 45, 0}, false},
        // Rolled about z beside the top edge: one way its end dips into the top face.
        SatCase{"TiltedDipsIn", {0.55f, 0.56f, 0}, {0, 0, 30}, true},
        SatCase{"TiltedClears", {0.55f, 0.56f, 0}, {0, 0, -30}, false}),
    [](const auto& param) { return std::string(param.param.name); });

// Turned by 45 degrees, the box points an edge at the ray, at x = -1.414, so the hit comes at
// 3.586. Either face beside that edge may be reported; both normals have an x of -0.707, which is
// why y is not checked.
TEST(OrientedBox, RayHitsFacesFromOutsideOnly) {
  const OrientedBox box = Box({0, 0, 0}, Euler(0, 0, 45), {1, 1, 1});
  const auto hit = RayCast(box, {-5, 0, 0}, {1, 0, 0}, 10);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 5 - std::sqrt(2.0f), 1e-4f);
  EXPECT_NEAR(std::abs(hit->normal.x), std::sqrt(0.5f), 1e-4f);
  EXPECT_LT(hit->normal.x, 0.0f);
  // The three misses: starting inside, a length of 3 that falls short of 3.586, and a path at y =
  // 3 that passes over the top edge at 1.414.
  EXPECT_FALSE(RayCast(box, {0, 0, 0}, {1, 0, 0}, 10));
  EXPECT_FALSE(RayCast(box, {-5, 0, 0}, {1, 0, 0}, 3));
  EXPECT_FALSE(RayCast(box, {-5, 3, 0}, {1, 0, 0}, 10));
}

// Our separating-axis test and Bullet's box-box test agree on random poses,
// except near touching: Bullet rounds a box's corners by its margin (here up
// to 1 cm, so up to 7 mm at a corner).
TEST(OrientedBox, BoxOverlapAgreesWithBullet) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> u(-1, 1);
  // The same leaf in two worlds: as Static in one, as BulkStatic in the other. It gets the same
  // pose in both each round, so a differing answer comes from the kind of body.
  PhysicsScene bullet;
  PhysicsScene bulk;
  const glm::vec3 half(0.12f, 0.02f, 0.12f);
  const BodyId inBullet = bullet.Add(BodyKind::Static, ShapeDesc::Box(half), {0, 0, 0});
  const BodyId inBulk = bulk.Add(BodyKind::BulkStatic, ShapeDesc::Box(half), {0, 0, 0});
  int overlapping = 0;
  int compared = 0;
  for (int i = 0; i < 400; ++i) {
    const glm::quat leafTurn = Euler(u(rng) * 180, u(rng) * 180, u(rng) * 180);
    bullet.world.SetPose(inBullet, {0, 0, 0}, leafTurn);
    bulk.world.SetPose(inBulk, {0, 0, 0}, leafTurn);
    const glm::vec3 centre = glm::vec3(u(rng), u(rng), u(rng)) * 0.45f;
    const glm::quat turn = Euler(u(rng) * 180, u(rng) * 180, u(rng) * 180);
    const glm::vec3 probe(0.2f, 0.1f, 0.15f);
    const OrientedBox leaf = Box({0, 0, 0}, leafTurn, half);
    // The probe is tried 8 mm larger and 8 mm smaller, a little more than the 7 mm of rounding. If
    // the two disagree the pose is too near touching to compare, and is skipped.
    const bool grown = Overlaps(leaf, Box(centre, turn, probe + 0.008f));
    const bool shrunk = Overlaps(leaf, Box(centre, turn, probe - 0.008f));
    if (grown != shrunk) continue;
    ++compared;
    std::vector<BodyId> a, b;
    bullet.world.OverlapBox(centre, probe, turn, a);
    bulk.world.OverlapBox(centre, probe, turn, b);
    ASSERT_EQ(a.size(), b.size()) << "case " << i;
    // Past the skip, grown and shrunk agree, so the probe's real size between them must give that
    // answer too.
    ASSERT_EQ(b.size() == 1, grown) << "case " << i;
    overlapping += grown ? 1 : 0;
  }
  // Fewer than 50 of the 400 poses may be skipped, and both outcomes, overlapping and apart, must
  // each turn up more than 50 times.
  EXPECT_GT(compared, 350);
  EXPECT_GT(overlapping, 50);
  EXPECT_LT(overlapping, compared - 50);
}

TEST(ScaledShape, LossyScaleFollowsTheColliderRules) {
  // Uneven and with one negative axis, so each rule shows: box extents take the absolute scale
  // (0.5 * 3 = 1.5), the centre keeps the sign (-3), and a sphere takes the largest absolute axis
  // (0.5 * 3 = 1.5).
  const glm::vec3 scale(2, -3, 0.5f);
  const ScaledShape box = ScaleShape(ShapeDesc::Box({0.5f, 0.5f, 0.5f}, {1, 1, 1}), scale);
  EXPECT_EQ(box.halfExtents, glm::vec3(1, 1.5f, 0.25f));
  EXPECT_EQ(box.center, glm::vec3(2, -3, 0.5f));
  EXPECT_EQ(ScaleShape(ShapeDesc::Sphere(0.5f), scale).radius, 1.5f);
  const ScaledShape capsule = ScaleShape(ShapeDesc::Capsule(0.5f, 2, 1), scale);
  EXPECT_EQ(capsule.radius, 1.0f);            // larger of x and z
  EXPECT_EQ(capsule.halfSegment, 3.0f - 1.0f);  // half of 2 * 3, minus the cap
  // A capsule shorter than its caps: 0.25 - 0.5 would be negative, so the segment is held at zero
  // and a ball remains.
  EXPECT_EQ(ScaleShape(ShapeDesc::Capsule(0.5f, 0.5f, 1), glm::vec3(1)).halfSegment, 0.0f);
}

}  // namespace
}  // namespace physics_test
