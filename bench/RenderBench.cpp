// Benchmarks of drawing the largest level (about 18,700 leaves): building
// the frame's draw list on the CPU while the machine collects, and, where a
// display is available (xvfb-run), submitting it to a real GLES context.
// Run a release build:  xvfb-run -a build/release/bench/leafgame_bench --benchmark_filter=Draw

#include <benchmark/benchmark.h>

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
#include "engine/ui/UiRenderer.h"

namespace {

// A drawing system that builds its list only when asked, so that a timed
// Build sees everything that changed during the frame.
class ListOnDemand : public engine::render::RenderWorld {
 public:
  using RenderWorld::RenderWorld;
  void AfterLateUpdate() override {}
};

// The largest level in the main scene with the drawing system installed;
// frames tick with the renderer given (none: the list is only built).
struct DrawnLevel : bench::BenchWorld {
  engine::ui::UiRenderer ui;

  explicit DrawnLevel(engine::render::FrameRenderer* renderer, bool buildInFrame = true)
      : BenchWorld("leafgame-render-bench", 5) {
    engine->AddSystemFactory([this, renderer, buildInFrame](engine::Scene& s) -> std::unique_ptr<engine::SceneSystem> {
      engine::render::RenderWorld::Sources sources;
      // The list built on demand looks the camera up once, as the window does;
      // the list built in the frame looks it up every frame.
      sources.camera = [buildInFrame, cache = engine::Handle<engine::camera::CameraBrain>()](
                           engine::Scene& scene, engine::render::CameraView& view) mutable {
        if (buildInFrame || !cache) cache = scene.FindObjectOfType<engine::camera::CameraBrain>();
        auto* brain = cache.Get();
        if (!brain) return false;
        view.position = brain->transform().Position();
        view.rotation = brain->transform().Rotation();
        view.fieldOfView = brain->FieldOfView();
        return true;
      };
      sources.overlay = [this](engine::Scene& scene, engine::render::Overlay& out) { ui.Build(scene, out); };
      if (!buildInFrame) return std::make_unique<ListOnDemand>(s, std::move(sources), renderer);
      return std::make_unique<engine::render::RenderWorld>(s, std::move(sources), renderer);
    });
    Start();
    Frames(3);
    // Hold the stick so that the machine drives into the leaves.
    engine::ui::Input::QueuePointer({1, engine::ui::PointerPhase::Down, {270, 300}});
    engine->Tick(1.0f / 60.0f);
  }
  engine::render::RenderWorld& World() { return *engine::render::RenderWorld::Of(engine->ActiveScene()); }
  void Drive(int frame) {
    float side = (frame / 120) % 2 == 0 ? 1.0f : -1.0f;
    engine::ui::Input::QueuePointer({1, engine::ui::PointerPhase::Move, {270 + 120 * side, 325}});
  }
};

void Counters(benchmark::State& state, const engine::render::DrawList& list) {
  size_t leaves = 0, leafCalls = 0;
  for (const engine::render::InstanceGroup* g : list.instanced) {
    leaves += g->visible;
    leafCalls += g->visible > 0 ? 1 : 0;
  }
  state.counters["leaves"] = static_cast<double>(leaves);
  state.counters["leaf_draw_calls"] = static_cast<double>(leafCalls);
  state.counters["draw_calls"] = static_cast<double>(list.MainPassDrawCalls());
}

// The draw list of a frame while collecting: items, the instance slots of
// the collected leaves, particles and the UI. The game's own frame is not
// timed, only the list.
void BM_DrawListLargestLevel(benchmark::State& state) {
  DrawnLevel level(nullptr);
  int frame = 0;
  for (auto _ : state) {
    state.PauseTiming();
    level.Drive(frame++);
    level.engine->Tick(1.0f / 60.0f);  // builds a list too; the timed one sees this frame's changes
    for (auto* g : level.World().List().instanced) g->ClearDirty();
    state.ResumeTiming();
    benchmark::DoNotOptimize(&level.World().Build());
  }
  Counters(state, level.World().List());
}
BENCHMARK(BM_DrawListLargestLevel)->Unit(benchmark::kMicrosecond)->Iterations(600);

// The same list built once per frame, after the frame's changes (leaves
// swallowed, the machine and the camera moved), as the window does. The
// window has drawn the level's earlier frames by then: the first list also
// bakes the UI's atlas (BM_UiFirstOverlay), which is no frame's cost.
void BM_DrawListWhileCollecting(benchmark::State& state) {
  DrawnLevel level(nullptr, false);
  level.World().Build();
  int frame = 0;
  for (auto _ : state) {
    state.PauseTiming();
    level.Drive(frame++);
    level.engine->Tick(1.0f / 60.0f);
    for (auto* g : level.World().List().instanced) g->ClearDirty();
    state.ResumeTiming();
    benchmark::DoNotOptimize(&level.World().Build());
  }
  Counters(state, level.World().List());
}
BENCHMARK(BM_DrawListWhileCollecting)->Unit(benchmark::kMicrosecond)->Iterations(600);

// The run's first overlay: the font's glyphs and the sprites baked into the
// atlas, once, then the level's UI laid out as quads.
void BM_UiFirstOverlay(benchmark::State& state) {
  DrawnLevel level(nullptr);
  engine::render::Overlay overlay;
  for (auto _ : state) {
    state.PauseTiming();
    auto ui = std::make_unique<engine::ui::UiRenderer>();
    overlay.Clear();
    state.ResumeTiming();
    ui->Build(level.engine->ActiveScene(), overlay);
    benchmark::DoNotOptimize(overlay.vertices.data());
  }
  state.counters["vertices"] = static_cast<double>(overlay.vertices.size());
}
BENCHMARK(BM_UiFirstOverlay)->Unit(benchmark::kMillisecond)->Iterations(20);

// Building and submitting a frame to a real GLES 3.0 context (software
// Mesa under Xvfb here): CPU time of the calling thread, the GPU's own work
// excluded by not waiting for it.
void BM_DrawSubmitLargestLevel(benchmark::State& state) {
  bench::BenchDisplay display;
  if (!display.Open(state)) return;
  DrawnLevel level(nullptr);
  int frame = 0;
  for (auto _ : state) {
    state.PauseTiming();
    level.Drive(frame++);
    level.engine->Tick(1.0f / 60.0f);
    display.window->SwapBuffers();  // lets the previous frame finish outside the timing
    state.ResumeTiming();
    display.renderer.Draw(level.World().Build());
  }
  Counters(state, level.World().List());
  state.counters["gl_draw_calls"] = display.renderer.DrawCalls();
}
BENCHMARK(BM_DrawSubmitLargestLevel)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace
