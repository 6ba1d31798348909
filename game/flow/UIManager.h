#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/tween/Sequence.h"

namespace engine::ui {
class Text;
class RectTransform;
}  // namespace engine::ui

namespace game {

// Shows and hides the screen panels when the game controller asks: the home
// screen (swipe tutorial hand and pulsing call-to-action text), settings,
// restart, the delayed level-complete panel, and the level label.
class UIManager : public engine::Component {
 public:
  static UIManager* Instance;

  engine::Handle<engine::GameObject> endLevelPanel;
  engine::Handle<engine::GameObject> settingsPanel;
  engine::Handle<engine::GameObject> restartPanel;
  engine::Handle<engine::ui::Text> currentLevelText;
  engine::Handle<engine::ui::Text> hollabyText;
  engine::Handle<engine::GameObject> swipeHelpPanel;
  engine::Handle<engine::ui::RectTransform> handCursor;
  bool handAnimationEnabled = false;
  glm::vec3 handStartPos{0};
  float speed = 1;
  float xScale = 100;
  float yScale = 100;
  engine::tween::Sequence hollabySequence;

  static void Reflect(engine::FieldBuilder<UIManager>& f);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void ShowHomeScreen();
  void UpdateCurrentLevelText();
  void HideAllMenus();
  void ShowRestartLevelMenu();
  void ShowSettingsMenu();
  void ShowLevelCompletedMenu(float delay);
  void ShowSwipeHelpPanel();
  void HideSwipeHelpPanel();
  void HideLevelCompletedMenu();
  void HideRestartLevelMenu();
  void HideSettingsMenu();
  void ShowHollabyText();
  void HideHollabyText();
};

}  // namespace game
