/*
 * Switches the screen panels, moves the swipe hand and pulses the home-screen text. The three menu
 * calls (restart, settings, level completed) hide everything before bringing up their own panel,
 * whereas the swipe help and the text are shown on top of whatever is there, so the home screen
 * can combine them. Awake publishes the component through Instance for other code to call, and
 * OnDestroy withdraws it.
 */
#include "game/flow/UIManager.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/flow/LevelManager.h"

namespace game {

UIManager* UIManager::Instance = nullptr;

namespace {
// An unset panel, or one whose object is gone, is skipped.
void Show(engine::Handle<engine::GameObject>& panel, bool visible) {
  if (engine::GameObject* p = panel.Get()) p->SetActive(visible);
}
}  // namespace

void UIManager::Reflect(engine::FieldBuilder<UIManager>& f) {
  f.Field("endLevelPanel", &UIManager::endLevelPanel)
      .Field("settingsPanel", &UIManager::settingsPanel)
      .Field("restartPanel", &UIManager::restartPanel)
      .Field("currentLevelText", &UIManager::currentLevelText)
      .Field("hollabyText", &UIManager::hollabyText)
      .Field("swipeHelpPanel", &UIManager::swipeHelpPanel)
      .Field("handCursor", &UIManager::handCursor)
      .Field("speed", &UIManager::speed)
      .Field("xScale", &UIManager::xScale)
      .Field("yScale", &UIManager::yScale);
}

void UIManager::Awake() { Instance = this; }

void UIManager::OnDestroy() {
  // Another manager may have taken Instance in its own Awake; that one must not be cleared.
  if (Instance == this) Instance = nullptr;
}

void UIManager::Start() {
  UpdateCurrentLevelText();
  if (auto* hand = handCursor.Get()) {
    glm::vec2 p = hand->AnchoredPosition();
    // The hand's position in the scene becomes the centre of its path.
    handStartPos = {p.x, p.y, 0};
  }
}

// The hand traces a figure eight: the horizontal term at half the frequency
// of the vertical one, starting at the centre and moving right and down.
void UIManager::Update() {
  if (!handAnimationEnabled) return;
  auto* hand = handCursor.Get();
  if (!hand) return;
  // Time runs from the scene load, not from the showing of the panel, so the hand may appear
  // part-way along its path.
  auto t = static_cast<float>(engine::Time::TimeSinceSceneLoad());
  // With the defaults, at t = pi the hand is 100 to the right and level with the centre; the whole
  // figure takes 4 pi, about 12.6 seconds, and a higher speed shortens it.
  hand->SetAnchoredPosition({handStartPos.x + xScale * std::sin(0.5f * t * speed),
                             handStartPos.y - yScale * std::sin(t * speed)});
}

void UIManager::ShowHomeScreen() {
  HideAllMenus();
  ShowSwipeHelpPanel();
  ShowHollabyText();
}

// LevelManager::Instance must be set before this runs with a label assigned, which includes the
// call from Start.
void UIManager::UpdateCurrentLevelText() {
  if (auto* label = currentLevelText.Get())
    label->SetText("LEVEL " + std::to_string(LevelManager::Instance->CurrentLevel()));
}

void UIManager::HideAllMenus() {
  HideRestartLevelMenu();
  HideLevelCompletedMenu();
  HideSwipeHelpPanel();
  HideSettingsMenu();
  HideHollabyText();
}

void UIManager::ShowRestartLevelMenu() {
  HideAllMenus();
  Show(restartPanel, true);
}

void UIManager::ShowSettingsMenu() {
  HideAllMenus();
  Show(settingsPanel, true);
}

// The panel appears after delay seconds of game time; the sequence is not
// kept, so a later call starts another.
void UIManager::ShowLevelCompletedMenu(float delay) {
  HideAllMenus();
  // The callback captures a copy of the handle instead of this, and looks the panel up again when
  // the delay ends, so a panel destroyed meanwhile is simply skipped.
  engine::Handle<engine::GameObject> panel = endLevelPanel;
  engine::tween::TweenManager::Default().CreateSequence().AppendInterval(delay).AppendCallback([panel] {
    if (engine::GameObject* p = panel.Get()) p->SetActive(true);
  });
}

void UIManager::ShowSwipeHelpPanel() {
  Show(swipeHelpPanel, true);
  handAnimationEnabled = true;
}

void UIManager::HideSwipeHelpPanel() {
  Show(swipeHelpPanel, false);
  handAnimationEnabled = false;
}

void UIManager::HideLevelCompletedMenu() { Show(endLevelPanel, false); }
void UIManager::HideRestartLevelMenu() { Show(restartPanel, false); }
void UIManager::HideSettingsMenu() { Show(settingsPanel, false); }

void UIManager::ShowHollabyText() {
  auto* text = hollabyText.Get();
  if (!text) return;
  text->gameObject().SetActive(true);
  // The sequence is built on the first show and reused. It loops without end and is exempt from
  // auto-kill, so the handle stays valid across hides; it starts paused because the calls below
  // set it going.
  if (!hollabySequence.IsValid()) {
    engine::tween::TweenHandle punch =
        engine::tween::PunchScale(text->transform(), glm::vec3(0.3f), 1.5f, 1, 1).SetEase(engine::tween::Ease::Linear);
    hollabySequence = engine::tween::TweenManager::Default().CreateSequence();
    hollabySequence.Append(punch);
    hollabySequence.SetLoops(-1, engine::tween::LoopType::Restart).SetAutoKill(false).SetPaused(true);
  }
  // A hide can stop the pulse in mid-punch, so it is rewound before playing.
  hollabySequence.Restart();
  hollabySequence.Play();
}

void UIManager::HideHollabyText() {
  // Paused, not killed, so the next show can reuse it. The check matters because the home screen
  // hides everything before the sequence is first built.
  if (hollabySequence.IsValid()) hollabySequence.Pause();
  if (auto* text = hollabyText.Get()) text->gameObject().SetActive(false);
}

}  // namespace game
