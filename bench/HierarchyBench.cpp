// Benchmarks of the scene core under many leaves: collecting from an area
// (each collected leaf leaves its area's children), and the frame after
// thousands of leaves are enabled for the first time.
// Run a release build:  build/release/bench/leafgame_bench --benchmark_filter=Hierarchy

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsSystem.h"
#include "game/RegisterComponents.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kStep = 0.02f;  // a frame that surely holds one physics step

// An area with `leaves` copies of the leaf template laid out on a grid under
// it, in a scene with physics (as the game runs headless).
struct LeafArea {
  engine::ScopedEngineContext context;  // before the engine: the world lives in it
  std::unique_ptr<engine::Engine> engine;
  engine::GameObject* area = nullptr;
  std::vector<engine::GameObject*> leaves;

  LeafArea(int count, bool activate) {
    static bool once = [] {
      game::RegisterComponents();
      return true;
    }();
    (void)once;
    engine::Log::SetEchoToStderr(false, false);
    engine::Assets::Get().SetRoot(LEAFGAME_ASSETS_DIR);
    engine::Random::InitState(7);
    engine = std::make_unique<engine::Engine>();
    engine::InstallPhysics(*engine);
    engine::Scene& scene = engine->ResetScene("LeafArea");
    area = &scene.CreateObject("Area");
    auto leaf = engine::Assets::Get().LoadTemplate("Leaf");
    const int side = static_cast<int>(std::sqrt(static_cast<float>(count))) + 1;
    leaves.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      engine::GameObject* o = scene.Instantiate(*leaf);
      o->SetActive(false);
      o->transform().SetPosition({static_cast<float>(i % side) * 0.4f, 1.38f, static_cast<float>(i / side) * 0.4f});
      o->transform().SetParent(&area->transform(), true);
      o->SetStatic(true);
      leaves.push_back(o);
    }
    if (activate) {
      for (engine::GameObject* o : leaves) o->SetActive(true);
      engine->Tick(kFrame);
    }
  }
};

// A collecting frame: five leaves leave the area (hidden, then out of it, as
// the machine swallows them), then the frame runs. The cost should not grow
// with the leaves left in the area.
void BM_HierarchyCollectFrame(benchmark::State& state) {
  LeafArea a(static_cast<int>(state.range(0)), true);
  // Swallow in a scattered order, as a machine crossing the carpet does.
  std::vector<size_t> order(a.leaves.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = (i * 7919) % order.size();
  size_t next = 0;
  for (auto _ : state) {
    if (next + 5 > order.size()) {
      state.PauseTiming();
      for (engine::GameObject* o : a.leaves) {
        o->transform().SetParent(&a.area->transform(), true);
        o->SetActive(true);
      }
      a.engine->Tick(kFrame);
      next = 0;
      state.ResumeTiming();
    }
    for (int k = 0; k < 5; ++k) {
      engine::GameObject* leaf = a.leaves[order[next++]];
      leaf->SetActive(false);
      leaf->transform().SetParent(nullptr, true);
    }
    a.engine->Tick(kFrame);
  }
  state.counters["leaves"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_HierarchyCollectFrame)->Arg(1000)->Arg(15000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The frame after leaves that never ran are enabled at once (the pool's
// first layout): their first-frame calls and, in the physics step the frame
// holds, their joining the physics world.
void BM_HierarchyFrameAfterFirstEnable(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto a = std::make_unique<LeafArea>(count, false);
    for (engine::GameObject* o : a->leaves) o->SetActive(true);
    state.ResumeTiming();
    a->engine->Tick(kStep);
    state.PauseTiming();
    a.reset();
    state.ResumeTiming();
  }
  state.counters["leaves"] = count;
}
BENCHMARK(BM_HierarchyFrameAfterFirstEnable)->Arg(18700)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
