/*
 * Drives a slider and its gate icons from one of two sources: a fraction reported from outside, or
 * the leaves collected in the current level. A reported fraction wins until the level manager
 * holds a different level, after which Update falls back to the leaf count. Show remembers what it
 * last displayed and touches the widgets only on a change.
 */
#include "game/flow/LevelProgressBar.h"

#include <algorithm>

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
  if (Instance == this) Instance = nullptr;
}

// Three areas of equal size fill the bar: with 20 leaves per area, 30 collected give 30 / 60 =
// 0.5.
float LevelProgressBar::LeafLevelFraction(int leavesCollected, int amountToPassArea) {
  if (amountToPassArea < 1) return 0;
  return std::clamp(static_cast<float>(leavesCollected) / (3.0f * static_cast<float>(amountToPassArea)), 0.0f, 1.0f);
}

// Stores the level along with the value, so that Update can tell when the report is out of date.
void LevelProgressBar::ShowFraction(float fraction) {
  if (!Instance) return;
  Instance->reported_ = std::clamp(fraction, 0.0f, 1.0f);
  Instance->level_ = LevelManager::Instance ? LevelManager::Instance->currentLevelPrefab : engine::Handle<engine::GameObject>();
}

std::optional<float> LevelProgressBar::LeafFraction() const {
  const LevelController* level = LevelManager::Instance ? LevelManager::Instance->CurrentLevelController() : nullptr;
  const PlayerController* player = PlayerController::Instance;
  if (!level || !player) return std::nullopt;
  return LeafLevelFraction(player->leavesCollected, level->amountToPassArea);
}

void LevelProgressBar::Update() {
  if (reported_ && LevelManager::Instance && !(level_ == LevelManager::Instance->currentLevelPrefab)) reported_.reset();
  if (reported_) return Show(*reported_, false);
  Show(LeafFraction().value_or(0), true);
}

// The small addition before truncation keeps a gate from staying dark when rounding puts its
// product just under a whole number; 40 of 60 leaves light two.
void LevelProgressBar::Show(float fraction, bool gates) {
  if (fraction != shown_)
    if (engine::ui::Slider* s = slider.Get()) s->SetNormalizedValue(fraction);
  shown_ = fraction;
  // How many gate icons are lit, or -2 when they are hidden.
  const int lit = gates ? static_cast<int>(fraction * 3.0f + 1e-4f) : -2;
  if (lit == gatesShown_) return;
  gatesShown_ = lit;
  for (size_t i = 0; i < gateIcons.size(); ++i)
    if (engine::ui::Image* icon = gateIcons[i].Get()) {
      icon->gameObject().SetActive(gates);
      icon->SetColor(static_cast<int>(i) < lit ? gatePassedColor : gatePendingColor);
    }
}

}  // namespace game
