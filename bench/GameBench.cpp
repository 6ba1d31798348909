// Benchmarks of the leaf game's hot paths on the real assets: filling the
// pool, laying out the largest level, and whole frames while collecting.
// Run a release build:  build/release/bench/leafgame_bench --benchmark_filter=Leaf

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchWorld.h"
#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/ui/Input.h"
#include "game/flow/GameController.h"
#include "game/flow/LevelManager.h"
#include "game/leaves/LevelController.h"
#include "game/leaves/LevelCues.h"
#include "game/leaves/ObjectPooler.h"
#include "game/leaves/PlayerController.h"

namespace {

struct Game : bench::BenchWorld {
  explicit Game(int level) : BenchWorld("leafgame-bench", level) {
    Start();
    Frames(2);
  }
};

// The pooled leaves laid out now.
int ActiveLeaves() {
  int leaves = 0;
  for (auto& h : game::ObjectPooler::SharedInstance->pooledObjects) leaves += h && h->ActiveInHierarchy();
  return leaves;
}

// The pool's first frame: 15,000 leaf copies from the leaf template.
void BM_LeafPoolFill15000(benchmark::State& state) {
  Game g(1);
  auto leaf = engine::Assets::Get().LoadTemplate("Leaf");
  for (auto _ : state) {
    state.PauseTiming();
    engine::Scene& scene = g.engine->ResetScene("pool");
    auto* pool = scene.CreateObject("Pool").AddComponent<game::ObjectPooler>();
    pool->itemsToPool = {{leaf, 15000, true, false}};
    state.ResumeTiming();
    pool->Start();
    benchmark::DoNotOptimize(pool->pooledObjects.data());
  }
  state.counters["copies"] = 15000;
}
BENCHMARK(BM_LeafPoolFill15000)->Unit(benchmark::kMillisecond)->Iterations(10);

// A level reset: every leaf laid out again, and the
// physics world brought up to date with the new places (the work the next
// physics step would otherwise do first).
void BM_LeafLayout(benchmark::State& state) {
  Game g(static_cast<int>(state.range(0)));
  game::LevelController* level = game::LevelManager::Instance->CurrentLevelController();
  auto* physics = g.engine->ActiveScene().GetSystem<engine::PhysicsSystem>();
  for (auto _ : state) {
    level->ResetToDefault();
    physics->SyncPoses();
  }
  state.counters["leaves"] = ActiveLeaves();
}
// Level 4 holds about 6,700 leaves, level 5 about 8,300 and level 7, the
// largest leaf level now, about 11,200 (the "leaves" counter says).
BENCHMARK(BM_LeafLayout)->Arg(4)->Arg(5)->Arg(7)->Unit(benchmark::kMillisecond);

// The two halves of a level reset's hitch: the layout itself (every leaf
// placed, named and coloured again), and the whole frame that follows it,
// which brings the physics world up to date with the new places.
void BM_LeafResetLayout(benchmark::State& state) {
  Game g(static_cast<int>(state.range(0)));
  game::LevelController* level = game::LevelManager::Instance->CurrentLevelController();
  for (auto _ : state) {
    level->ResetToDefault();
    state.PauseTiming();
    g.Frames(1);
    state.ResumeTiming();
  }
  state.counters["leaves"] = ActiveLeaves();
}
BENCHMARK(BM_LeafResetLayout)->Arg(5)->Arg(7)->Unit(benchmark::kMillisecond);

void BM_LeafFrameAfterReset(benchmark::State& state) {
  Game g(static_cast<int>(state.range(0)));
  game::LevelController* level = game::LevelManager::Instance->CurrentLevelController();
  for (auto _ : state) {
    state.PauseTiming();
    level->ResetToDefault();
    state.ResumeTiming();
    g.Frames(1);
  }
  state.counters["leaves"] = ActiveLeaves();
}
// Each timed frame waits on an untimed reset: a short minimum time keeps the
// run to seconds now that the frame itself is short.
BENCHMARK(BM_LeafFrameAfterReset)->Arg(5)->Arg(7)->Unit(benchmark::kMillisecond)->MinTime(0.05);

// Gives the pool fresh leaves that never ran, as at start-up, in place of
// its leaves now (destroyed at once); its other copies stay as they are.
void RefillPoolWithFreshLeaves(Game& g) {
  game::ObjectPooler& pool = *game::ObjectPooler::SharedInstance;
  engine::Scene& scene = g.engine->ActiveScene();
  std::vector<engine::Handle<engine::GameObject>> others;
  for (auto& h : pool.pooledObjects)
    if (engine::GameObject* o = h.Get()) {
      if (o->CompareTag("Leaf"))
        scene.DestroyImmediate(*o);
      else
        others.push_back(h);
    }
  auto items = pool.itemsToPool;
  auto particles = pool.pooledParticles;
  auto enemies = pool.enemies;
  std::erase_if(pool.itemsToPool, [](const game::ObjectPoolItem& row) {
    return row.isParticleSystem || !row.objectToPool || row.objectToPool->Root().Tag() != "Leaf";
  });
  pool.Start();
  pool.itemsToPool = items;
  pool.pooledParticles = particles;
  pool.enemies = enemies;
  pool.pooledObjects.insert(pool.pooledObjects.end(), others.begin(), others.end());
}

// The first layout of a run: the same reset, but every leaf is a fresh copy
// that has never been switched on (its components wake, its collider gets a
// body), and the frame after it.
void BM_LeafFirstLayout(benchmark::State& state) {
  Game g(static_cast<int>(state.range(0)));
  game::LevelController* level = game::LevelManager::Instance->CurrentLevelController();
  for (auto _ : state) {
    state.PauseTiming();
    RefillPoolWithFreshLeaves(g);
    state.ResumeTiming();
    level->ResetToDefault();
    state.PauseTiming();
    g.Frames(1);
    state.ResumeTiming();
  }
  state.counters["leaves"] = ActiveLeaves();
}
BENCHMARK(BM_LeafFirstLayout)->Arg(5)->Arg(7)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_LeafFrameAfterFirstLayout(benchmark::State& state) {
  Game g(static_cast<int>(state.range(0)));
  game::LevelController* level = game::LevelManager::Instance->CurrentLevelController();
  for (auto _ : state) {
    state.PauseTiming();
    RefillPoolWithFreshLeaves(g);
    level->ResetToDefault();
    state.ResumeTiming();
    g.Frames(1);
  }
  state.counters["leaves"] = ActiveLeaves();
}
BENCHMARK(BM_LeafFrameAfterFirstLayout)->Arg(5)->Arg(7)->Unit(benchmark::kMillisecond)->Iterations(20);

// One frame of the machine sweeping left and right across area 1, so that
// the mouth is always in leaves; every 1,200 frames the level is laid again,
// outside the timing.
void SweepFrame(benchmark::State& state, Game& g, glm::vec2 stick, int& frame) {
  float side = (frame / 120) % 2 == 0 ? 1.0f : -1.0f;
  engine::ui::Input::QueuePointer({1, engine::ui::PointerPhase::Move, stick + glm::vec2(120 * side, 25)});
  g.engine->Tick(1.0f / 60.0f);
  if (++frame % 1200 == 0) {
    state.PauseTiming();
    game::PlayerController::Instance->ResetToDefault();
    game::LevelManager::Instance->CurrentLevelController()->ResetToDefault();
    state.ResumeTiming();
  }
}

// Whole frames of the largest level while the machine drives through the
// carpet at full speed, swallowing leaves.
void BM_LeafFrameWhileCollecting(benchmark::State& state) {
  Game g(5);
  glm::vec2 stick(270, 300);
  engine::ui::Input::QueuePointer({1, engine::ui::PointerPhase::Down, stick});
  g.Frames(1);
  game::PlayerController& machine = *game::PlayerController::Instance;
  int frame = 0, before = machine.leavesCollected;
  for (auto _ : state) SweepFrame(state, g, stick, frame);
  state.counters["leaves/frame"] =
      benchmark::Counter(static_cast<double>(machine.leavesCollected - before) / std::max(frame % 1200, 1));
}
BENCHMARK(BM_LeafFrameWhileCollecting)->Unit(benchmark::kMicrosecond)->Iterations(1100);

// The same frames with the HUD bar, the cues and the celebration switched off
// (Arg 0) and on (Arg 1): what the feedback costs a frame. No sound output is
// installed, as headless; the cues still run up to the output.
void BM_LeafFrameFeedback(benchmark::State& state) {
  Game g(5);
  if (state.range(0) == 0) {
    g.engine->ActiveScene().FindObjectOfType<game::LevelCues>()->gameObject().SetActive(false);
  }
  glm::vec2 stick(270, 300);
  engine::ui::Input::QueuePointer({1, engine::ui::PointerPhase::Down, stick});
  g.Frames(1);
  int frame = 0;
  for (auto _ : state) SweepFrame(state, g, stick, frame);
}
BENCHMARK(BM_LeafFrameFeedback)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(1100);

// Peak resident memory of a process that has played the largest level.
void BM_LeafResidentMemory(benchmark::State& state) {
  Game g(5);
  for (auto _ : state) g.Frames(60);
  std::ifstream status("/proc/self/status");
  std::string line;
  double peakKb = 0;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) peakKb = std::stod(line.substr(6));
  state.counters["peak_MB"] = peakKb / 1024.0;
}
BENCHMARK(BM_LeafResidentMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
