// The same calls give the same world, bit for bit, run after run.

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "tests/engine/physics/PhysicsScene.h"

namespace physics_test {
namespace {

// FNV-1a over raw bytes: any difference in any bit shows.
class Hash {
 public:
  template <class T>
  void Add(const T& value) {
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    for (unsigned char b : bytes) h_ = (h_ ^ b) * 1099511628211ull;
  }
  uint64_t Value() const { return h_; }

 private:
  uint64_t h_ = 14695981039346656037ull;
};

// A pile of bodies dropped on a floor, a blast, and a mouth sweeping leaves
// it swallows. Returns a hash of every pose and event along the way.
uint64_t RunScene() {
  PhysicsScene scene;
  scene.Floor();
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> jitter(-0.2f, 0.2f);
  std::vector<BodyId> bodies;
  for (int i = 0; i < 24; ++i) {
    const glm::vec3 at(jitter(rng) + (i % 4) * 0.6f, 1.0f + i * 0.5f, jitter(rng));
    const ShapeDesc shape = i % 3 == 0   ? ShapeDesc::Box({0.25f, 0.2f, 0.3f})
                            : i % 3 == 1 ? ShapeDesc::Sphere(0.25f)
                                         : ShapeDesc::Capsule(0.2f, 0.8f, i % 2 ? 0 : 2);
    bodies.push_back(scene.Add(BodyKind::Dynamic, shape, at, Euler(jitter(rng) * 90, 0, 0)));
  }
  for (int i = 0; i < 40; ++i) scene.Leaf({-3 + (i % 8) * 0.35f, 1.38f, 3 + (i / 8) * 0.35f}, Euler(0, 0, jitter(rng) * 10));
  const BodyId mouth = scene.KinematicTrigger({0.3f, 0.1f, 0.3f}, {-4, 1.38f, 3.7f});

  Hash hash;
  for (int step = 0; step < 150; ++step) {
    if (step == 60) {
      for (BodyId b : bodies) scene.world.AddExplosionForce(b, 6, {1, 0, 0}, 4, 0.5f, ForceMode::Impulse);
    }
    scene.world.MovePosition(mouth, scene.world.GetPose(mouth).position + glm::vec3(0.16f, 0, 0));
    scene.Step();
    for (const ContactEvent& e : scene.world.Events()) {
      hash.Add(e.kind);
      hash.Add(e.a);
      hash.Add(e.b);
      for (const ContactPoint& p : e.Points()) hash.Add(p);
      if (e.kind == ContactEvent::Kind::TriggerEnter && scene.world.Kind(e.a) == BodyKind::BulkStatic) {
        scene.world.SetEnabled(e.a, false);
      }
    }
  }
  for (BodyId b : bodies) {
    const Pose p = scene.world.GetPose(b);
    hash.Add(p.position);
    hash.Add(p.rotation);
    hash.Add(scene.world.Velocity(b));
  }
  return hash.Value();
}

TEST(Determinism, SameSceneTwiceGivesBitIdenticalPosesAndEvents) {
  const uint64_t first = RunScene();
  EXPECT_EQ(RunScene(), first);
  EXPECT_EQ(RunScene(), first);
}

}  // namespace
}  // namespace physics_test
