// A rescue-mode physics step: hundreds of enemies (PursueAndWallAvoidUnitCustom
// with their movers) chasing one moving target on a walled ground with
// obstacles. One frame of 0.02 s is exactly one physics step: the enemies'
// steering, their movers' corrections and the Bullet step.
// The second argument is the layer mask of the movers' and whiskers' casts:
// -5 is the default (every layer but 2, so enemies also cast against each
// other); 1 limits them to the ground and walls (layer 0).
// Run a release build:  build/<dir>/bench/leafgame_bench --benchmark_filter=Steering

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "bench/AllocationCount.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "game/steering/MovementAIRigidbodyCustom.h"
#include "game/steering/PursueAndWallAvoidUnitCustom.h"
#include "game/steering/PursueCustom.h"
#include "game/steering/RegisterSteering.h"
#include "game/steering/SteeringBasicsCustom.h"
#include "game/steering/WallAvoidanceCustom.h"

namespace {

constexpr float kStep = 0.02f;
constexpr float kHalfSize = 30;

class Arena {
 public:
  // `scale` stretches the arena and what stands in it (not the enemies or
  // the pillars): scaled by sqrt(n / 500), n enemies have the room 500 have.
  Arena(int enemies, int mask, float scale = 1) : scale_(scale) {
    static const bool registered = [] {
      engine::RegisterPhysicsComponents();
      game::RegisterSteeringComponents();
      return true;
    }();
    (void)registered;
    engine::Random::InitState(42);
    engine_ = std::make_unique<engine::Engine>();
    engine::InstallPhysics(*engine_);
    engine_->ResetScene("SteeringBench");
    BuildGround();
    target_ = &scene().CreateObject("Target");
    for (int i = 0; i < enemies; ++i) AddEnemy(i, enemies, mask);
  }

  // The target circles the middle of the arena, as a fleeing ally would.
  void Frame() {
    const float t = static_cast<float>(engine::Time::GameTime());
    const float radius = 12 * scale_;
    target_->transform().SetPosition({radius * std::cos(t * 0.3f), 0.5f, radius * std::sin(t * 0.3f)});
    engine_->Tick(kStep);
  }

 private:
  engine::Scene& scene() { return engine_->ActiveScene(); }

  void Box(const glm::vec3& centre, const glm::vec3& half) {
    engine::GameObject& o = scene().CreateObject("Box");
    o.SetActive(false);
    o.transform().SetPosition(centre);
    o.AddComponent<engine::BoxCollider>()->size = half * 2.0f;
    o.SetActive(true);
  }

  void BuildGround() {
    const float half = kHalfSize * scale_;
    Box({0, -0.5f, 0}, {half + 1, 0.5f, half + 1});
    Box({half + 0.5f, 1, 0}, {0.5f, 1, half + 1});
    Box({-half - 0.5f, 1, 0}, {0.5f, 1, half + 1});
    Box({0, 1, half + 0.5f}, {half + 1, 1, 0.5f});
    Box({0, 1, -half - 0.5f}, {half + 1, 1, 0.5f});
    // Obstacles: a ring of pillars and a few long low walls.
    const float s = scale_;
    for (int i = 0; i < 12; ++i) {
      const float a = static_cast<float>(i) * 0.5236f;
      Box({20 * s * std::cos(a), 1, 20 * s * std::sin(a)}, {1, 1, 1});
    }
    Box({0, 0.75f, 6 * s}, {6 * s, 0.75f, 0.3f});
    Box({0, 0.75f, -6 * s}, {6 * s, 0.75f, 0.3f});
    Box({6 * s, 0.75f, 0}, {0.3f, 0.75f, 4 * s});
  }

  void AddEnemy(int i, int count, int mask) {
    const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
    const float half = kHalfSize * scale_;
    const float spacing = 2 * (half - 2) / static_cast<float>(columns);
    const float x = -half + 2 + spacing * (static_cast<float>(i % columns) + 0.5f);
    const float z = -half + 2 + spacing * (static_cast<float>(i / columns) + 0.5f);
    engine::GameObject& o = scene().CreateObject("Enemy");
    o.SetActive(false);
    o.SetLayer(10);
    o.transform().SetPosition({x, 0.5f, z});
    auto* body = o.AddComponent<engine::Rigidbody>();
    body->freezeRotationX = true;
    body->freezeRotationZ = true;
    auto* capsule = o.AddComponent<engine::CapsuleCollider>();
    capsule->radius = 0.5f;
    capsule->height = 1;
    o.AddComponent<game::MovementAIRigidbodyCustom>()->groundCheckMask = mask;
    o.AddComponent<game::SteeringBasicsCustom>();
    o.AddComponent<game::PursueCustom>();
    o.AddComponent<game::WallAvoidanceCustom>()->castMask = mask;
    o.AddComponent<game::PursueAndWallAvoidUnitCustom>()->target = target_;
    o.SetActive(true);
  }

  float scale_ = 1;
  engine::ScopedEngineContext context_;  // before the engine: the world lives in it
  std::unique_ptr<engine::Engine> engine_;
  engine::GameObject* target_ = nullptr;

 public:
  std::vector<game::MovementAIRigidbodyCustom*> Movers() {
    std::vector<game::MovementAIRigidbodyCustom*> movers;
    scene().FindObjectsOfType(movers);
    return movers;
  }
};

// Allocations per timed frame, as a counter: the step is meant to make none
// once the crowd is moving (the contact lists and queues keep their room).
void CountAllocations(benchmark::State& state, int64_t before, int64_t frames) {
  const int64_t made = bench::AllocationsOnThisThread() - before;
  state.counters["allocations"] = static_cast<double>(made) / static_cast<double>(std::max<int64_t>(frames, 1));
}

// The average step over the five-frame cycle of wall checks.
void BM_SteeringStep(benchmark::State& state) {
  Arena arena(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (int i = 0; i < 150; ++i) arena.Frame();  // let the crowd get moving and bunch up
  const int64_t before = bench::AllocationsOnThisThread();
  for (auto _ : state) arena.Frame();
  CountAllocations(state, before, state.iterations());
  state.counters["enemies"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_SteeringStep)
    ->Args({500, -5})
    ->Args({500, 1})
    ->Args({1000, -5})
    ->Args({2000, -5})
    ->Unit(benchmark::kMillisecond);

// As BM_SteeringStep, with the arena grown with the crowd so that each enemy
// has the same room whatever their number: the per-enemy cost at 500, 1,000
// and 2,000 then shows how the step scales, without the crowd packing tighter.
void BM_SteeringStepSameDensity(benchmark::State& state) {
  const int enemies = static_cast<int>(state.range(0));
  Arena arena(enemies, -5, std::sqrt(static_cast<float>(enemies) / 500.0f));
  for (int i = 0; i < 150; ++i) arena.Frame();
  const int64_t before = bench::AllocationsOnThisThread();
  for (auto _ : state) arena.Frame();
  CountAllocations(state, before, state.iterations());
  state.counters["enemies"] = static_cast<double>(enemies);
}
BENCHMARK(BM_SteeringStepSameDensity)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

// Only the frames in which every enemy casts its wall whiskers.
void BM_SteeringStepWithWallChecks(benchmark::State& state) {
  Arena arena(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (int i = 0; i < 150; ++i) arena.Frame();
  const int64_t before = bench::AllocationsOnThisThread();
  int64_t frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    while (engine::Time::FrameCount() % 5 != 0) {
      arena.Frame();
      ++frames;
    }
    state.ResumeTiming();
    arena.Frame();
    ++frames;
  }
  CountAllocations(state, before, frames);
  state.counters["enemies"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_SteeringStepWithWallChecks)->Args({500, -5})->Args({500, 1})->Unit(benchmark::kMillisecond);

// The movers' ground casts alone, every enemy once, in the crowd as a step
// leaves it: what the per-step correction pays for its casts.
void BM_SteeringGroundCasts(benchmark::State& state) {
  Arena arena(static_cast<int>(state.range(0)), -5);
  for (int i = 0; i < 150; ++i) arena.Frame();
  const std::vector<game::MovementAIRigidbodyCustom*> movers = arena.Movers();
  int hits = 0;
  for (auto _ : state) {
    for (const game::MovementAIRigidbodyCustom* m : movers) {
      engine::RaycastHit hit;
      hits += m->SphereCast({0, -1, 0}, hit, m->groundFollowDistance, m->groundCheckMask, glm::vec3(0)) ? 1 : 0;
    }
  }
  benchmark::DoNotOptimize(hits);
  state.counters["enemies"] = static_cast<double>(movers.size());
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * static_cast<int64_t>(movers.size())));
}
BENCHMARK(BM_SteeringGroundCasts)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace
