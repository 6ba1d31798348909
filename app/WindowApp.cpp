#include "app/WindowApp.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include <SDL2/SDL_timer.h>

#include "app/AutoPlayer.h"
#include "app/StartLevel.h"
#include "app/Startup.h"
#include "app/WindowFrame.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Application.h"
#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Window.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Screenshot.h"
#include "engine/ui/UiRenderer.h"
#include "game/RegisterComponents.h"
#include "game/flow/GameController.h"
#if __has_include("game/flow/SceneLoader.h")
#include "game/flow/SceneLoader.h"
#define LEAFGAME_HAS_LOADING_SCENE 1
#endif

namespace app {
namespace {

// The camera the frame is drawn through: the object the camera brain drives.
bool CameraOf(engine::Scene& scene, engine::Handle<engine::camera::CameraBrain>& cache,
              engine::render::CameraView& view) {
  if (!cache) cache = scene.FindObjectOfType<engine::camera::CameraBrain>();
  engine::camera::CameraBrain* brain = cache.Get();
  if (!brain || !brain->IsActiveAndEnabled()) return false;
  view.position = brain->transform().Position();
  view.rotation = brain->transform().Rotation();
  view.fieldOfView = brain->FieldOfView();
  return true;
}

void InstallDrawing(engine::Engine& engine, engine::render::GlRenderer& renderer, engine::ui::UiRenderer& ui) {
  engine.AddSystemFactory([&renderer, &ui](engine::Scene& scene) -> std::unique_ptr<engine::SceneSystem> {
    engine::render::RenderWorld::Sources sources;
    sources.camera = [cache = engine::Handle<engine::camera::CameraBrain>()](
                         engine::Scene& s, engine::render::CameraView& view) mutable { return CameraOf(s, cache, view); };
    sources.overlay = [&ui](engine::Scene& s, engine::render::Overlay& out) { ui.Build(s, out); };
    return std::make_unique<engine::render::RenderWorld>(scene, std::move(sources), &renderer);
  });
}

enum class Start { Failed, InLoadingScene, InMainScene };

Start StartScene(engine::Engine& engine) {
#ifdef LEAFGAME_HAS_LOADING_SCENE
  if (game::StartInLoadingScene(engine)) return Start::InLoadingScene;
  // A broken loading screen should not keep anyone from playing.
  engine::Log::Warning("Window: the loading scene did not start; loading MainScene directly");
#endif
  if (!engine.LoadScene("MainScene")) return Start::Failed;
  // The platform reports one resume right after start-up.
  engine.SetApplicationPaused(false);
  return Start::InMainScene;
}

}  // namespace

std::optional<int> RunWindow(const WindowRunOptions& o) {
  std::string error;
  auto window = engine::platform::Window::Open({}, error);
  if (!window) {
    std::fprintf(stderr, "leafgame: no window (%s)\n", error.c_str());
    return std::nullopt;
  }

  Startup startup;
  std::filesystem::path dataDir = o.dataDir.empty()
                                      ? std::filesystem::path(engine::platform::Window::PrefPath("LeafStudio", "LeafGame"))
                                      : std::filesystem::path(o.dataDir);
  if (std::string problem = startup.Prepare(o.logFile, dataDir, o.assets); !problem.empty()) return Fail(problem);

  engine::render::GlRenderer renderer;
  if (!renderer.Init()) return Fail("the GL renderer cannot start (see the log)");
  renderer.SetSamples(engine::render::GlRenderer::IsSoftwareRenderer() ? 0 : 4);
  engine::Log::Info("Window: " + window->GlVersion() + (engine::render::GlRenderer::IsSoftwareRenderer() ? ", software" : ""));
  engine::ui::UiRenderer ui;

  engine::Engine engine;
  Startup::PrepareEngine(engine, o.seed);
  InstallDrawing(engine, renderer, ui);
  window->SetPauseHandler([&engine](bool paused) { engine.SetApplicationPaused(paused); });
  Start start = StartScene(engine);
  if (start == Start::Failed) return Fail("the scene MainScene is missing or broken (see the log above)");

  WindowFrame frame(*window, renderer, o);
  // The start-up resume belongs to the game's scene: it is reported once
  // the loading scene has handed over to it.
  if (start == Start::InLoadingScene) frame.ResumeOnFirstSceneSwitch(engine);
  if (start == Start::InMainScene && o.level > 0) ApplyStartLevel(o.level);
  return frame.Run(engine);
}

}  // namespace app
