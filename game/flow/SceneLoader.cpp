/*
 * Runs the loading screen through one load operation shared by a coroutine and the per-frame
 * update. The routine starts the load with activation held back and shows its progress each frame,
 * while Update counts game time and lifts the hold. The routine polls the operation and ends once
 * it is done or has failed.
 */
#include "game/flow/SceneLoader.h"

#include <algorithm>
#include <cassert>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Time.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace game {
namespace {
constexpr const char* kLoadingScene = "LoadingScene";
// The engine's load stops here while activation is held back.
constexpr float kHeldProgress = 0.9f;
}  // namespace

void SceneLoader::Reflect(engine::FieldBuilder<SceneLoader>& f) {
  f.Field("loadingBar", &SceneLoader::loadingBar)
      .Field("loadingText", &SceneLoader::loadingText)
      .Field("totalMinLoadTimeSec", &SceneLoader::totalMinLoadTimeSec);
}

void SceneLoader::Start() { StartRoutine(LoadSceneAsync(kMainScene)); }

void SceneLoader::Update() {
  // A failed load never becomes loadable; the loading screen just stays.
  if (!loadStarted || operation->Failed()) return;
  curLoadTime += engine::Time::DeltaTime();
  // Strictly greater: with the default of 2, a total of exactly 2 waits one more frame.
  if (curLoadTime > totalMinLoadTimeSec) {
    operation->SetAllowSceneActivation(true);
    engine::Log::Info("CAN BE LOADED");
  }
}

engine::Routine SceneLoader::LoadSceneAsync(std::string sceneName) {
  co_await engine::EndOfFrame{};
  // Update dereferences operation once this is set, so operation must be assigned before the
  // routine next suspends.
  loadStarted = true;
  if (startLoad) {
    operation = startLoad(sceneName);
  } else {
    assert(engine::Engine::Current() && "SceneLoader needs a running engine");
    operation = engine::Engine::Current()->LoadSceneAsync(sceneName);
  }
  assert(operation && "startLoad must return a load");
  // Must come before the first wait, or a quick load could switch scenes ahead of the minimum
  // time.
  operation->SetAllowSceneActivation(false);
  while (!operation->IsDone()) {
    if (operation->Failed()) {
      engine::Log::Error("SceneLoader: the scene '" + sceneName + "' could not be loaded; the loading screen stays");
      co_return;
    }
    ShowProgress(operation->Progress());
    co_await engine::NextFrame{};
  }
}

void SceneLoader::ShowProgress(float progress) {
  // Rescales so that a held load fills the bar: 0.45 gives 0.5 and 0.9 gives 1; progress beyond
  // that is clamped.
  float p = std::clamp(progress / kHeldProgress, 0.0f, 1.0f);
  if (engine::ui::Slider* bar = loadingBar.Get()) bar->SetValue(p);
  if (engine::ui::Text* label = loadingText.Get()) label->SetText(LoadingPercentText(p));
}

std::string LoadingPercentText(float p) {
  // For example, 0.125 becomes 12.5 and shows "12%", while 0.375 becomes 37.5 and shows "38%".
  return std::to_string(static_cast<int>(engine::math::RoundHalfEven(p * 100.0f))) + "%";
}

void RegisterSceneLoader() { engine::ComponentRegistry::Register<SceneLoader>(); }

bool StartInLoadingScene(engine::Engine& engine) { return engine.LoadScene(kLoadingScene); }

}  // namespace game
