#include "app/WindowApp.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <SDL2/SDL_timer.h>
#include <SDL2/SDL_video.h>

#include "app/AutoPlayer.h"
#include "app/StartLevel.h"
#include "app/Startup.h"
#include "app/WindowFeedback.h"
#include "app/WindowFrame.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Application.h"
#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/SdlFileSource.h"
#include "engine/platform/Window.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Screenshot.h"
#include "engine/services/Analytics.h"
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

bool IsSet(const char* variable) {
  const char* value = std::getenv(variable);
  return value && *value;
}

// Without a display SDL still "opens" a window, on its offscreen or dummy
// driver, where nobody sees it. Unless one of those was asked for, that is
// no display. Empty when there is one.
std::string NoDisplayBeforeOpening() {
#if defined(__linux__) && !defined(__ANDROID__)
  if (!IsSet("SDL_VIDEODRIVER") && !IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY"))
    return "neither DISPLAY nor WAYLAND_DISPLAY is set";
#endif
  return {};
}

std::string NoDisplayAfterOpening() {
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string name = driver ? driver : "";
  if (!IsSet("SDL_VIDEODRIVER") && (name == "offscreen" || name == "dummy"))
    return "SDL fell back to its " + name + " video driver";
  return {};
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
  std::string error = NoDisplayBeforeOpening();
  std::unique_ptr<engine::platform::Window> window;
  if (error.empty()) window = engine::platform::Window::Open({}, error);
  if (window && !(error = NoDisplayAfterOpening()).empty()) window.reset();
  if (!window) {
    std::fprintf(stderr, "leafgame: no window (%s)\n", error.c_str());
    return std::nullopt;
  }

  Startup startup;
  // On a phone SDL reads the assets from the package; the data directory
  // stays on the file system.
  startup.ReadAssetsThrough([](const std::filesystem::path& folder) {
    return std::make_unique<engine::platform::SdlFileSource>(folder);
  });
  std::filesystem::path dataDir = o.dataDir.empty()
                                      ? std::filesystem::path(engine::platform::Window::PrefPath("LeafStudio", "LeafGame"))
                                      : std::filesystem::path(o.dataDir);
  if (std::string problem = startup.Prepare(o.logFile, dataDir, o.assets); !problem.empty()) return Fail(problem);
  WindowFeedback feedback;

  engine::render::GlRenderer renderer;
  if (!renderer.Init()) return Fail("the GL renderer cannot start (see the log)");
  renderer.SetSamples(engine::render::GlRenderer::IsSoftwareRenderer() ? 0 : 4);
  engine::Log::Info("Window: " + window->GlVersion() + (engine::render::GlRenderer::IsSoftwareRenderer() ? ", software" : ""));
  engine::ui::UiRenderer ui;

  engine::Engine engine;
  Startup::PrepareEngine(engine, o.seed);
  InstallDrawing(engine, renderer, ui);
  window->SetPauseHandler([&engine](bool paused) {
    engine.SetApplicationPaused(paused);
    engine::services::Analytics::OnApplicationPause(paused);
  });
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
