// Physics costs of a leaf level: laying out 15,000 leaves and one step of the
// machine's mouth sweeping over them; and a rescue step of steered capsules.

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/PhysicsWorld.h"

namespace {

using namespace engine::physics;

constexpr int kLeaves = 15000;
constexpr float kSpacing = 0.35f;
constexpr float kLeafHeight = 1.38f;
constexpr int kColumns = 120;
constexpr float kDt = 0.02f;

struct LeafPose {
  glm::vec3 position;
  glm::quat rotation;
};

// A level's carpet: a grid at leaf height, each leaf slightly tilted.
std::vector<LeafPose> Layout(uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> tilt(-8.0f, 8.0f);
  std::uniform_real_distribution<float> yaw(0.0f, 360.0f);
  std::vector<LeafPose> poses;
  poses.reserve(kLeaves);
  for (int i = 0; i < kLeaves; ++i) {
    const glm::vec3 at((i % kColumns) * kSpacing, kLeafHeight, (i / kColumns) * kSpacing);
    poses.push_back({at, glm::quat(glm::radians(glm::vec3(tilt(rng), yaw(rng), tilt(rng))))});
  }
  return poses;
}

BodyDesc LeafDesc(const LeafPose& pose, uint64_t user) {
  BodyDesc d;
  d.kind = BodyKind::BulkStatic;
  d.shape = ShapeDesc::Box({0.12f, 0.02f, 0.12f});
  d.position = pose.position;
  d.rotation = pose.rotation;
  d.layer = 9;
  d.userData = user;
  return d;
}

std::vector<BodyId> AddLeaves(PhysicsWorld& world, const std::vector<LeafPose>& poses) {
  std::vector<BodyId> ids;
  ids.reserve(poses.size());
  for (size_t i = 0; i < poses.size(); ++i) ids.push_back(world.Create(LeafDesc(poses[i], i)));
  return ids;
}

void AddWalls(PhysicsWorld& world) {
  const float side = kColumns * kSpacing;
  BodyDesc ground;
  ground.shape = ShapeDesc::Box({side, 0.5f, side});
  ground.position = {side / 2, -0.5f, side / 2};
  world.Create(ground);
  for (int i = 0; i < 19; ++i) {
    BodyDesc wall;
    wall.shape = ShapeDesc::Box({0.1f, 1.0f, side / 10});
    wall.position = {(i % 2 ? -0.5f : side + 0.5f), 1.0f, (i / 2) * side / 9};
    world.Create(wall);
  }
}

// A fresh world each time: this pays the system's first touch of every new
// page too. Reserve is what a pool of known size does before filling.
void BM_AddLeavesFreshWorld(benchmark::State& state) {
  const std::vector<LeafPose> poses = Layout(1);
  for (auto _ : state) {
    state.PauseTiming();
    auto world = std::make_unique<PhysicsWorld>();
    state.ResumeTiming();
    world->Reserve(kLeaves);
    benchmark::DoNotOptimize(AddLeaves(*world, poses));
    state.PauseTiming();
    world.reset();
    state.ResumeTiming();
  }
  state.counters["leaves"] = kLeaves;
}
BENCHMARK(BM_AddLeavesFreshWorld)->Unit(benchmark::kMillisecond);

// The steady state: a level's leaves destroyed and a new level's added, in
// slots and cells the world already has. Nothing is allocated.
void BM_AddLeavesReusingSlots(benchmark::State& state) {
  PhysicsWorld world;
  const std::vector<LeafPose> layouts[2] = {Layout(2), Layout(3)};
  std::vector<BodyId> ids = AddLeaves(world, layouts[0]);
  int which = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (BodyId id : ids) world.Destroy(id);
    ids.clear();
    state.ResumeTiming();
    const std::vector<LeafPose>& poses = layouts[which ^= 1];
    for (size_t i = 0; i < poses.size(); ++i) ids.push_back(world.Create(LeafDesc(poses[i], i)));
    benchmark::ClobberMemory();
  }
  state.counters["leaves"] = kLeaves;
}
BENCHMARK(BM_AddLeavesReusingSlots)->Unit(benchmark::kMillisecond);

// Re-posing every leaf, as a level reset lays the carpet out again.
void BM_LayoutLeaves(benchmark::State& state) {
  PhysicsWorld world;
  const std::vector<BodyId> ids = AddLeaves(world, Layout(1));
  const std::vector<LeafPose> layouts[2] = {Layout(2), Layout(3)};
  int which = 0;
  for (auto _ : state) {
    const std::vector<LeafPose>& poses = layouts[which ^= 1];
    for (size_t i = 0; i < ids.size(); ++i) {
      world.SetEnabled(ids[i], true);
      world.SetPose(ids[i], poses[i].position, poses[i].rotation);
    }
    benchmark::ClobberMemory();
  }
  state.counters["leaves"] = kLeaves;
}
BENCHMARK(BM_LayoutLeaves)->Unit(benchmark::kMillisecond);

// A carpet of leaves laid through PlaceBulk, one call a leaf, as a level
// reset's pose batch hands them over; each lay takes the other of two level
// layouts, so that every leaf moves.
struct PlacedCarpet {
  PhysicsWorld world;
  const std::vector<LeafPose> pool = Layout(1);
  std::vector<BodyId> ids = AddLeaves(world, pool);
  const std::vector<LeafPose> layouts[2] = {Layout(2), Layout(3)};
  int which = 0;

  void LayNext() {
    const std::vector<LeafPose>& poses = layouts[which ^= 1];
    for (size_t i = 0; i < ids.size(); ++i) world.PlaceBulk(ids[i], poses[i].position, poses[i].rotation, 9);
  }
};

// The re-layout above through PlaceBulk.
void BM_PlaceBulkLeaves(benchmark::State& state) {
  PlacedCarpet carpet;
  for (auto _ : state) {
    carpet.LayNext();
    benchmark::ClobberMemory();
  }
  state.counters["leaves"] = kLeaves;
}
BENCHMARK(BM_PlaceBulkLeaves)->Unit(benchmark::kMillisecond);

// A level's first layout, physics side: every leaf's body made switched off
// where its copy waits in the pool, as enabling a fresh leaf does, then laid
// where the level puts it. The bodies of the layout before are destroyed
// untimed, so the slots and cells are reused.
void BM_FirstPlaceBulkLeaves(benchmark::State& state) {
  PlacedCarpet carpet;
  for (auto _ : state) {
    state.PauseTiming();
    for (BodyId id : carpet.ids) carpet.world.Destroy(id);
    carpet.ids.clear();
    state.ResumeTiming();
    for (size_t i = 0; i < carpet.pool.size(); ++i) {
      BodyDesc d = LeafDesc(carpet.pool[i], i);
      d.enabled = false;
      carpet.ids.push_back(carpet.world.Create(d));
    }
    carpet.LayNext();
    benchmark::ClobberMemory();
  }
  state.counters["leaves"] = kLeaves;
}
BENCHMARK(BM_FirstPlaceBulkLeaves)->Unit(benchmark::kMillisecond);

// One step with the mouth (a kinematic box trigger) sweeping rows of the
// carpet at 8 units/s, swallowing (disabling) every leaf it touches.
void BM_StepSweepingLeaves(benchmark::State& state) {
  PhysicsWorld world;
  AddWalls(world);
  const std::vector<BodyId> leaves = AddLeaves(world, Layout(1));
  BodyDesc mouthDesc;
  mouthDesc.kind = BodyKind::Kinematic;
  mouthDesc.isTrigger = true;
  mouthDesc.layer = 8;
  mouthDesc.shape = ShapeDesc::Box({0.4f, 0.15f, 0.3f});
  const float side = kColumns * kSpacing;
  glm::vec3 at(0, kLeafHeight, 0);
  mouthDesc.position = at;
  const BodyId mouth = world.Create(mouthDesc);
  float dir = 1.0f;
  int64_t swallowed = 0;
  for (auto _ : state) {
    at.x += dir * 8.0f * kDt;
    if (at.x > side || at.x < 0) {  // next row, back the other way
      dir = -dir;
      at.z += 0.6f;
      if (at.z > side) {
        state.PauseTiming();
        at.z = 0;
        for (BodyId id : leaves) world.SetEnabled(id, true);
        state.ResumeTiming();
      }
    }
    world.MovePosition(mouth, at);
    world.Step(kDt);
    for (const ContactEvent& e : world.Events()) {
      if (e.kind != ContactEvent::Kind::TriggerEnter) continue;
      world.SetEnabled(e.a == mouth ? e.b : e.a, false);
      ++swallowed;
    }
  }
  state.counters["swallowed/step"] =
      benchmark::Counter(static_cast<double>(swallowed), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StepSweepingLeaves)->Unit(benchmark::kMicrosecond);

// A rescue level: capsules walking a walled ground, each with the mover's
// casts (two down, two ahead) per step; the second argument 0 leaves the
// casts out, timing the step alone.
void BM_StepSteeredCapsules(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  PhysicsWorld world;
  BodyDesc ground;
  ground.shape = ShapeDesc::Box({30, 0.5f, 30});
  ground.position = {0, -0.5f, 0};
  world.Create(ground);
  for (int i = 0; i < 4; ++i) {
    BodyDesc wall;
    wall.shape = ShapeDesc::Box({i < 2 ? 0.5f : 30.0f, 1.5f, i < 2 ? 30.0f : 0.5f});
    wall.position = {i == 0 ? -30.0f : i == 1 ? 30.0f : 0.0f, 1.5f, i == 2 ? -30.0f : i == 3 ? 30.0f : 0.0f};
    world.Create(wall);
  }
  std::mt19937 rng(4);
  std::uniform_real_distribution<float> u(-25, 25);
  std::vector<BodyId> units;
  for (int i = 0; i < count; ++i) {
    BodyDesc d;
    d.kind = BodyKind::Dynamic;
    d.layer = 10;
    d.shape = ShapeDesc::Capsule(0.3f, 1.2f);
    d.position = {u(rng), 0.62f, u(rng)};
    d.freezeRotationX = d.freezeRotationZ = true;
    units.push_back(world.Create(d));
  }
  const uint32_t mask = ~(1u << 2);
  const bool casts = state.range(1) != 0;
  for (auto _ : state) {
    for (size_t i = 0; i < units.size(); ++i) {
      const glm::vec3 p = world.GetPose(units[i]).position;
      const glm::vec3 toCentre = glm::vec3(-p.x, 0, -p.z);
      const glm::vec3 v = glm::length(toCentre) > 0.1f ? glm::normalize(toCentre) * 2.0f : glm::vec3(0);
      world.SetVelocity(units[i], glm::vec3(v.x, world.Velocity(units[i]).y, v.z));
      if (!casts) continue;
      benchmark::DoNotOptimize(world.SphereCast(p + glm::vec3(0, 0.051f, 0), 0.3f, {0, -1, 0}, 0.151f, mask));
      benchmark::DoNotOptimize(world.SphereCast(p, 0.3f, {0, -1, 0}, 0.1f, mask));
      benchmark::DoNotOptimize(world.SphereCast(p, 0.3f, v, 0.05f, mask));
      benchmark::DoNotOptimize(world.SphereCast(glm::vec3(p.x, 0, p.z), 0.3f, v, 1.25f, mask));
    }
    world.Step(kDt);
  }
  state.counters["units"] = count;
}
BENCHMARK(BM_StepSteeredCapsules)->Args({300, 1})->Args({500, 1})->Args({500, 0})->Unit(benchmark::kMicrosecond);

}  // namespace
