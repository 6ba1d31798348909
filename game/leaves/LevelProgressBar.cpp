/*
 * Chooses once a frame what the bar shows: a reported fraction while its level is still current,
 * else the leaf count of the running level, else an empty bar without gates. ShowFraction only
 * stores a value; Update picks it up and Show writes it.
 */
#include "game/leaves/LevelProgressBar.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "game/flow/LevelManager.h"
#include "game/leaves/LevelController.h"
#include "game/leaves/PlayerController.h"

namespace game {

LevelProgressBar* LevelProgressBar::Instance = nullptr;

void LevelProgressBar::Reflect(engine::FieldBuilder<LevelProgressBar>& f) {
  f.Field("slider", &LevelProgressBar::slider)
      .Field("gateIcons", &LevelProgressBar::gateIcons)
      .Field("gatePendingColor", &LevelProgressBar::gatePendingColor)
      .Field("gatePassedColor", &LevelProgressBar::gatePassedColor);
}

void LevelProgressBar::Awake() { Instance = this; }

void LevelProgressBar::OnDestroy() {
  // Only the current holder clears the pointer, so a bar that was already replaced does not erase
  // its successor.
  if (Instance == this) Instance = nullptr;
}

float LevelProgressBar::LeafLevelFraction(int leavesCollected, int amountToPassArea) {
  if (amountToPassArea < 1) return 0;
  // With a pass amount of 100, 150 leaves give 150 / 300 = 0.5, and 300 or more give 1.
  return std::clamp(static_cast<float>(leavesCollected) / (3.0f * static_cast<float>(amountToPassArea)), 0.0f, 1.0f);
}

void LevelProgressBar::ShowFraction(float fraction) {
  if (!Instance) return;
  Instance->reported_ = std::clamp(fraction, 0.0f, 1.0f);
  Instance->level_ =
      LevelManager::Instance ? LevelManager::Instance->currentLevelPrefab : engine::Handle<engine::GameObject>();
}

void LevelProgressBar::Update() {
  // Has to come before the reported value is shown, or the former level's progress would appear
  // once more.
  if (reported_ && LevelManager::Instance && !(level_ == LevelManager::Instance->currentLevelPrefab)) reported_.reset();
  if (reported_) return Show(*reported_, kGatesHidden);
  const LevelController* level = LevelManager::Instance ? LevelManager::Instance->CurrentLevelController() : nullptr;
  const PlayerController* player = PlayerController::Instance;
  if (!level || !player) return Show(0, kGatesHidden);
  // With an amount of 100, 99 leaves light no icon, 100 light one and 200 or more light both.
  const int collected = player->leavesCollected, amount = level->amountToPassArea;
  // A gate opens at its pass amount exactly, so its icon lights from the counts.
  Show(LeafLevelFraction(collected, amount), amount < 1 ? 0 : std::clamp(collected / amount, 0, 2));
}

void LevelProgressBar::Show(float fraction, int gatesPassed) {
  // Finer steps than this would not move the fill by a pixel on a phone, and
  // each write lays the bar out again.
  constexpr float kSteps = 720;
  // Rounds to the nearest step: 0.5003 * 720 = 360.2 becomes 360, which is 0.5 again, so the
  // slider is left alone. As shown_ starts at -1, the first call does write.
  const float stepped = std::round(fraction * kSteps) / kSteps;
  if (stepped != shown_)
    if (engine::ui::Slider* s = slider.Get()) s->SetNormalizedValue(stepped);
  shown_ = stepped;
  if (gatesPassed == gatesShown_) return;
  gatesShown_ = gatesPassed;
  for (size_t i = 0; i < gateIcons.size(); ++i)
    if (engine::ui::Image* icon = gateIcons[i].Get()) {
      icon->gameObject().SetActive(gatesPassed != kGatesHidden);
      // Icons light in list order: with one gate passed only index 0 gets the passed colour.
      icon->SetColor(static_cast<int>(i) < gatesPassed ? gatePassedColor : gatePendingColor);
    }
}

}  // namespace game
