// The world's casts find the same nearest body as sweeping every body one by
// one, in a crowd that moves, teleports, switches off and changes layers
// between casts; and bodies at the same distance go to the lowest handle.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <vector>

#include "engine/physics/ScaledShape.h"
#include "tests/engine/physics/PhysicsScene.h"

namespace physics_test {
namespace {

struct Placed {
  BodyId id;
  ShapeDesc shape;
};

// Sweeps every enabled body of the list that the mask lets through.
class Exhaustive {
 public:
  Exhaustive(const PhysicsWorld& world, const std::vector<Placed>& bodies) : world_(world), bodies_(bodies) {}

  struct Answer {
    std::optional<RayHit> best;
    float runnerUp = 1e30f;  // the next body's distance, to tell near ties apart
  };

  Answer Cast(const glm::vec3& origin, float radius, const glm::vec3& dir, float length, uint32_t mask) const {
    Answer a;
    for (const Placed& p : bodies_) {
      if (!world_.IsValid(p.id) || !world_.IsEnabled(p.id)) continue;
      if ((mask & LayerMatrix::Bit(world_.Layer(p.id))) == 0) continue;
      const Pose pose = world_.GetPose(p.id);
      const WorldShape shape = PlaceShape(ScaleShape(p.shape, glm::vec3(1)), pose.position, pose.rotation);
      const auto hit = SweepSphere(shape, origin, radius, dir, length);
      if (!hit) continue;
      if (!a.best || hit->distance < a.best->distance) {
        if (a.best) a.runnerUp = a.best->distance;
        a.best = RayHit{p.id, 0, hit->point, hit->normal, hit->distance};
      } else {
        a.runnerUp = std::min(a.runnerUp, hit->distance);
      }
    }
    return a;
  }

 private:
  const PhysicsWorld& world_;
  const std::vector<Placed>& bodies_;
};

class CastLookup : public ::testing::Test {
 protected:
  void SetUp() override {
    Keep(scene.Add(BodyKind::Static, ShapeDesc::Box({20, 0.5f, 20}), {0, -0.5f, 0}), ShapeDesc::Box({20, 0.5f, 20}));
    std::uniform_real_distribution<float> spot(-15, 15);
    std::uniform_real_distribution<float> yaw(0, 360);
    for (int i = 0; i < 12; ++i) {
      const ShapeDesc pillar = ShapeDesc::Box({1, 1.5f, 0.4f});
      Keep(scene.Add(BodyKind::Static, pillar, {spot(rng), 1.5f, spot(rng)}, Euler(0, yaw(rng), 0)), pillar);
    }
    std::uniform_real_distribution<float> speed(-4, 4);
    for (int i = 0; i < 80; ++i) {
      BodyDesc d;
      d.kind = i % 7 == 0 ? BodyKind::Kinematic : BodyKind::Dynamic;
      d.shape = i % 2 ? ShapeDesc::Capsule(0.5f, 2) : ShapeDesc::Sphere(0.4f);
      d.position = {spot(rng), 1.2f, spot(rng)};
      d.layer = static_cast<uint32_t>(i % 3);
      // Upright for good: the exhaustive sweep reads the pose through a
      // quaternion, the world through Bullet's basis, equal only unrotated.
      d.freezeRotationX = d.freezeRotationY = d.freezeRotationZ = true;
      const BodyId id = scene.world.Create(d);
      if (d.kind == BodyKind::Dynamic) scene.world.SetVelocity(id, {speed(rng), 0, speed(rng)});
      Keep(id, d.shape);
    }
  }

  void Keep(BodyId id, const ShapeDesc& shape) { bodies.push_back({id, shape}); }

  // Casts in every direction from all over the yard, rays and spheres.
  void ExpectSameAsExhaustive(const char* when) {
    const Exhaustive reference(scene.world, bodies);
    std::uniform_real_distribution<float> spot(-17, 17);
    std::uniform_real_distribution<float> axis(-1, 1);
    std::uniform_real_distribution<float> length(0.05f, 6);
    const uint32_t masks[] = {kAllLayers, ~4u, 1u};
    int hits = 0;
    for (int q = 0; q < 400; ++q) {
      const glm::vec3 origin{spot(rng), 0.6f + axis(rng) * 0.5f, spot(rng)};
      const glm::vec3 dir = glm::normalize(glm::vec3(axis(rng), axis(rng) * 0.5f, axis(rng)) + glm::vec3(1e-3f));
      const float len = length(rng);
      const float radius = q % 4 == 0 ? 0.0f : 0.3f + 0.2f * static_cast<float>(q % 3);
      const uint32_t mask = masks[q % 3];
      const auto got = radius > 0 ? scene.world.SphereCast(origin, radius, dir, len, mask)
                                  : scene.world.Raycast(origin, dir, len, mask);
      const Exhaustive::Answer want = reference.Cast(origin, radius, dir, len, mask);
      ASSERT_EQ(got.has_value(), want.best.has_value()) << when << " cast " << q;
      if (!got) continue;
      ++hits;
      EXPECT_NEAR(got->distance, want.best->distance, 1e-4f) << when << " cast " << q;
      if (want.runnerUp > want.best->distance + 1e-3f) {
        EXPECT_EQ(got->body, want.best->body) << when << " cast " << q;
        EXPECT_NEAR(glm::dot(got->normal, want.best->normal), 1.0f, 1e-4f) << when << " cast " << q;
      }
    }
    EXPECT_GT(hits, 100) << when << ": the casts should mostly meet something";
  }

  std::mt19937 rng{11};
  PhysicsScene scene;
  std::vector<Placed> bodies;
};

TEST_F(CastLookup, SameNearestBodyAsSweepingEveryBody) {
  ExpectSameAsExhaustive("before any step");
  scene.Steps(20);
  ExpectSameAsExhaustive("after steps");
  // Between steps: teleports, bodies switched off and on, layers changed,
  // a body destroyed and a new one made in its slot.
  std::uniform_real_distribution<float> spot(-15, 15);
  for (size_t i = 13; i < bodies.size(); i += 5) {
    scene.world.SetPose(bodies[i].id, {spot(rng), 1.2f, spot(rng)}, glm::quat(1, 0, 0, 0));
  }
  for (size_t i = 14; i < bodies.size(); i += 6) scene.world.SetEnabled(bodies[i].id, false);
  for (size_t i = 15; i < bodies.size(); i += 7) scene.world.SetLayer(bodies[i].id, 2);
  scene.world.SetPose(bodies[3].id, {0, 1.5f, 0}, Euler(0, 30, 0));  // a static moved
  scene.world.Destroy(bodies[20].id);
  const ShapeDesc crate = ShapeDesc::Box({0.6f, 0.6f, 0.6f});
  bodies[20] = {scene.Add(BodyKind::Static, crate, {2, 0.6f, 2}), crate};
  ExpectSameAsExhaustive("after changes between steps");
  for (size_t i = 14; i < bodies.size(); i += 12) scene.world.SetEnabled(bodies[i].id, true);
  scene.Steps(5);
  ExpectSameAsExhaustive("after more steps");
}

// A walking unit casts for ground and then along its way from the same
// place, one cast after the other: each still meets what changed since the
// one before (a body moved into its way, switched off, put on another layer)
// and keeps to its own mask.
TEST_F(CastLookup, CastsFromOnePlaceSeeWhatChangedBetweenThem) {
  scene.Steps(5);
  const Exhaustive reference(scene.world, bodies);
  const BodyId ball = bodies[13].id;     // the first moving body: a kinematic sphere of 0.4 on layer 0
  const glm::vec3 origin{18, 0.6f, 18};  // past every pillar and mover: only the ground is near
  const glm::vec3 down{0, -1, 0};
  const glm::vec3 ahead{1, 0, 0};
  int count = 0;
  const auto cast = [&](const glm::vec3& dir, float length, uint32_t mask) {
    ++count;
    const auto got = scene.world.SphereCast(origin, 0.5f, dir, length, mask);
    const Exhaustive::Answer want = reference.Cast(origin, 0.5f, dir, length, mask);
    EXPECT_EQ(got.has_value(), want.best.has_value()) << "cast " << count;
    if (got && want.best) {
      EXPECT_EQ(got->body, want.best->body) << "cast " << count;
      EXPECT_NEAR(got->distance, want.best->distance, 1e-4f) << "cast " << count;
    }
    return got ? got->body : BodyId{};
  };
  EXPECT_EQ(cast(down, 0.15f, kAllLayers), bodies[0].id);
  EXPECT_TRUE(cast(ahead, 0.08f, kAllLayers).IsNull());
  scene.world.SetPose(ball, {18.95f, 0.6f, 18}, glm::quat(1, 0, 0, 0));
  EXPECT_EQ(cast(ahead, 0.08f, kAllLayers), ball) << "the ball was put in the way";
  EXPECT_TRUE(cast(ahead, 0.08f, ~1u).IsNull()) << "the ball's layer is masked out";
  EXPECT_EQ(cast(ahead, 0.08f, kAllLayers), ball);
  scene.world.SetLayer(ball, 2);
  EXPECT_TRUE(cast(ahead, 0.08f, ~4u).IsNull()) << "the ball went to a masked layer";
  scene.world.SetEnabled(ball, false);
  EXPECT_TRUE(cast(ahead, 0.08f, kAllLayers).IsNull()) << "the ball is switched off";
  scene.world.SetEnabled(ball, true);
  EXPECT_EQ(cast(ahead, 0.08f, kAllLayers), ball) << "the ball is back";
}

// A fan hears each leg exactly as that leg's single cast would be answered,
// to the bit, in a yard with leaves on the ground as well, and stops where
// its visitor says.
TEST_F(CastLookup, AFanAnswersEachLegAsItsSingleCastWould) {
  std::uniform_real_distribution<float> spot(-17, 17);
  std::uniform_real_distribution<float> axis(-1, 1);
  std::uniform_real_distribution<float> length(0.0f, 3);
  for (int i = 0; i < 300; ++i) scene.Leaf({spot(rng), 0.02f, spot(rng)}, Euler(0, axis(rng) * 90, 0), i % 3);
  scene.Steps(10);
  struct Heard {
    std::vector<std::optional<RayHit>> legs;
    size_t stopAt = PhysicsWorld::kMaxFanLegs;
  };
  const auto record = [](void* context, size_t leg, const RayHit* hit) {
    auto& heard = *static_cast<Heard*>(context);
    heard.legs.push_back(hit ? std::optional<RayHit>(*hit) : std::nullopt);
    return leg == heard.stopAt;
  };
  const uint32_t masks[] = {kAllLayers, ~4u, 1u};
  for (int q = 0; q < 300; ++q) {
    const glm::vec3 origin{spot(rng), 0.3f + axis(rng) * 0.4f, spot(rng)};
    const float radius = q % 3 == 0 ? 0.0f : 0.3f;
    std::vector<PhysicsWorld::CastLeg> legs;
    for (int k = 0; k < 1 + q % 4; ++k) legs.push_back({{axis(rng), axis(rng) * 0.3f, axis(rng)}, length(rng)});
    if (q % 7 == 0) legs[0].direction = glm::vec3(0);  // meets nothing
    const QueryFilter filter(masks[q % 3], q % 2 == 0);
    Heard heard;
    heard.stopAt = q % 5 == 0 ? 1 : PhysicsWorld::kMaxFanLegs;
    scene.world.CastFan(origin, radius, legs, record, &heard, filter);
    ASSERT_EQ(heard.legs.size(), std::min(legs.size(), heard.stopAt + 1)) << "fan " << q;
    for (size_t k = 0; k < heard.legs.size(); ++k) {
      const auto single = radius > 0
                              ? scene.world.SphereCast(origin, radius, legs[k].direction, legs[k].maxDistance, filter)
                              : scene.world.Raycast(origin, legs[k].direction, legs[k].maxDistance, filter);
      const std::optional<RayHit>& fan = heard.legs[k];
      ASSERT_EQ(fan.has_value(), single.has_value()) << "fan " << q << " leg " << k;
      if (!fan) continue;
      EXPECT_EQ(fan->body, single->body) << "fan " << q << " leg " << k;
      EXPECT_EQ(fan->distance, single->distance) << "fan " << q << " leg " << k;
      EXPECT_EQ(fan->point, single->point) << "fan " << q << " leg " << k;
      EXPECT_EQ(fan->normal, single->normal) << "fan " << q << " leg " << k;
    }
  }
}

// Two walls whose near faces share the plane x = 4.5, and a sweep that meets
// both at once: the body made first (the lower handle) answers, whichever
// of the two was made where.
TEST(CastTies, EqualDistancesGoToTheLowestHandle) {
  for (const BodyKind kind : {BodyKind::Static, BodyKind::Dynamic}) {
    PhysicsScene scene;
    const BodyId first = scene.Add(kind, ShapeDesc::Box({0.5f, 2, 1}), {5, 0, 1});
    const BodyId second = scene.Add(kind, ShapeDesc::Box({0.5f, 2, 1}), {5, 0, -1});
    ASSERT_LT(first.index, second.index);
    for (const float radius : {0.0f, 0.3f}) {
      const auto hit = radius > 0 ? scene.world.SphereCast({0, 0, 0}, radius, {1, 0, 0}, 10)
                                  : scene.world.Raycast({0, 0, 0}, {1, 0, 0}, 10);
      ASSERT_TRUE(hit);
      EXPECT_EQ(hit->body, first) << "radius " << radius;
    }
    // The same walls made again into the freed slots, now in the other order.
    scene.world.Destroy(first);
    scene.world.Destroy(second);
    const BodyId a = scene.Add(kind, ShapeDesc::Box({0.5f, 2, 1}), {5, 0, -1});
    const BodyId b = scene.Add(kind, ShapeDesc::Box({0.5f, 2, 1}), {5, 0, 1});
    const BodyId lower = a.index < b.index ? a : b;
    EXPECT_EQ(scene.world.SphereCast({0, 0, 0}, 0.3f, {1, 0, 0}, 10)->body, lower);
    EXPECT_EQ(scene.world.Raycast({0, 0, 0}, {1, 0, 0}, 10)->body, lower);
  }
}

}  // namespace
}  // namespace physics_test
