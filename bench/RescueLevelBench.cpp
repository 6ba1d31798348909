// Benchmarks of a rescue level at its busiest: the last rescue level with
// every spot and wave placed and walking at the group, bombs going off into
// the crowd and the barrels. Run a release build (xvfb-run for the one that
// submits to GL):
//   xvfb-run -a build/release/bench/leafgame_bench --benchmark_filter=Rescue

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/BenchDisplay.h"
#include "bench/BenchWorld.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderWorld.h"
#include "engine/ui/Input.h"
#include "game/flow/LevelManager.h"
#include "game/rescue/AllyManager.h"
#include "game/rescue/BombLauncher.h"
#include "game/rescue/EnemiesManager.h"
#include "game/rescue/RescueLevelController.h"

namespace {

constexpr int kBusiestRescueLevel = 8;

// The level played until all its enemies are out; the group never turns
// red (its enemy check is put off), so nothing ends the level.
struct BusyRescueLevel : bench::BenchWorld {
  explicit BusyRescueLevel(bool draw) : BenchWorld("leafgame-rescue-bench", kBusiestRescueLevel) {
    if (draw) InstallDrawList();
    Start();
    Frames(3);
    engine::ui::Input::QueuePointer({1, engine::ui::PointerPhase::Down, {270, 300}});
    Frames(1);
    engine::ui::Input::QueuePointer({1, engine::ui::PointerPhase::Up, {270, 300}});
    Group().checkInterval = 1e9f;
    // The waves are out after about 40 s; the side spots place theirs as
    // the group comes level.
    Frames(60 * 45);
  }
  void InstallDrawList() {
    engine->AddSystemFactory([](engine::Scene& s) -> std::unique_ptr<engine::SceneSystem> {
      engine::render::RenderWorld::Sources sources;
      sources.camera = [](engine::Scene& scene, engine::render::CameraView& view) {
        auto* brain = scene.FindObjectOfType<engine::camera::CameraBrain>();
        if (!brain) return false;
        view.position = brain->transform().Position();
        view.rotation = brain->transform().Rotation();
        view.fieldOfView = brain->FieldOfView();
        return true;
      };
      return std::make_unique<engine::render::RenderWorld>(s, std::move(sources), nullptr);
    });
  }
  game::RescueLevelController& Level() const { return *game::LevelManager::Instance->CurrentRescueLevel(); }
  game::AllyManager& Group() const { return *Level().allyManager; }
  // A bomb thrown straight ahead into the crowd, every so many frames.
  void ThrowNow(int frame) {
    if (frame % 40 == 0) Level().bombLauncher->Launch({0, 0, 1});
  }
  int LiveEnemies() const {
    return static_cast<int>(
        game::EnemiesManager::Instance->GetEnemiesWithinRadius(Group().transform().Position(), 1000).size());
  }
};

// Whole frames of the simulation (no drawing) with the crowd out, bombs and
// barrels going off.
void BM_RescueBusiestFrame(benchmark::State& state) {
  BusyRescueLevel level(false);
  int frame = 0;
  int most = 0;
  for (auto _ : state) {
    level.ThrowNow(frame++);
    level.Frames(1);
    most = std::max(most, level.LiveEnemies());
  }
  state.counters["enemies_at_most"] = most;
}
BENCHMARK(BM_RescueBusiestFrame)->Unit(benchmark::kMicrosecond)->Iterations(600);

// The draw list of such a frame; the frame itself is not timed.
void BM_RescueBusiestDrawList(benchmark::State& state) {
  BusyRescueLevel level(true);
  int frame = 0;
  size_t most = 0;
  auto& world = *engine::render::RenderWorld::Of(level.engine->ActiveScene());
  for (auto _ : state) {
    state.PauseTiming();
    most = std::max(most, world.List().MainPassDrawCalls());  // the last timed list's
    level.ThrowNow(frame++);
    level.Frames(1);
    state.ResumeTiming();
    benchmark::DoNotOptimize(&world.Build());
  }
  most = std::max(most, world.List().MainPassDrawCalls());
  state.counters["draw_calls"] = static_cast<double>(world.List().MainPassDrawCalls());
  state.counters["draw_calls_at_most"] = static_cast<double>(most);
  state.counters["enemies"] = level.LiveEnemies();
}
BENCHMARK(BM_RescueBusiestDrawList)->Unit(benchmark::kMicrosecond)->Iterations(600);

// The same list submitted to a real GLES 3.0 context (software Mesa under
// Xvfb here): CPU time of the calling thread, and the draw calls of every
// pass (the shadow map's and the main one).
void BM_RescueBusiestDrawSubmit(benchmark::State& state) {
  bench::BenchDisplay display;
  if (!display.Open(state)) return;
  BusyRescueLevel level(true);
  int frame = 0;
  int most = 0;
  auto& world = *engine::render::RenderWorld::Of(level.engine->ActiveScene());
  for (auto _ : state) {
    state.PauseTiming();
    level.ThrowNow(frame++);
    level.Frames(1);
    display.window->SwapBuffers();  // lets the previous frame finish outside the timing
    state.ResumeTiming();
    display.renderer.Draw(world.Build());
    most = std::max(most, display.renderer.DrawCalls());
  }
  state.counters["draw_calls"] = static_cast<double>(world.List().MainPassDrawCalls());
  state.counters["gl_draw_calls_at_most"] = most;
  state.counters["enemies"] = level.LiveEnemies();
}
BENCHMARK(BM_RescueBusiestDrawSubmit)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace
