#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/SceneLoadOperation.h"

namespace engine {
class Engine;
}

namespace engine::ui {
class Slider;
class Text;
}  // namespace engine::ui

namespace game {

// The loading screen's component: on its first frame it starts loading the
// main scene in the background, fills the bar and the percentage label as the
// load goes, and lets the main scene in once the load is ready and the screen
// has been up for more than totalMinLoadTimeSec of game time. The main scene
// replaces the loading scene, and this component goes with it.
class SceneLoader : public engine::Component {
 public:
  static constexpr const char* kMainScene = "MainScene";

  engine::Handle<engine::ui::Slider> loadingBar;
  engine::Handle<engine::ui::Text> loadingText;
  bool loadStarted = false;
  float totalMinLoadTimeSec = 2;  // seconds of game time from the start of the load
  float curLoadTime = 0;
  std::shared_ptr<engine::BackgroundLoad> operation;

  // Starts the background load of a scene. Empty: the running engine's
  // LoadSceneAsync. Tests put a scripted load here.
  std::function<std::shared_ptr<engine::BackgroundLoad>(const std::string& sceneName)> startLoad;

  static void Reflect(engine::FieldBuilder<SceneLoader>& f);

  void Start() override;
  // Counts game time once the load has started and, past the minimum, allows
  // the activation ("CAN BE LOADED" every such frame until the switch).
  void Update() override;

 private:
  engine::Routine LoadSceneAsync(std::string sceneName);
  void ShowProgress(float progress);
};

// The label for a loaded share p (0..1): the nearest whole percent, a half
// going to the even one, then "%" ("45%", "100%").
std::string LoadingPercentText(float p);

// Registers SceneLoader for scene documents. Called from RegisterComponents.
void RegisterSceneLoader();

// Starts the app in "LoadingScene", whose loader brings in the main scene.
// False, with the reasons logged, if the loading scene is missing or broken.
bool StartInLoadingScene(engine::Engine& engine);

}  // namespace game
