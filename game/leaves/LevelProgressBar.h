#pragma once

#include <optional>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace engine::ui {
class Slider;
class Image;
}  // namespace engine::ui

namespace game {

// The HUD bar that fills toward the next gate and the finish. In a leaf level
// it follows the machine's count against the level's pass amount (gates at
// one and two thirds, the finish at the end). Any other level kind reports its
// own progress with ShowFraction (the rescue mode: the group's way to the
// landing pad); that holds, without gate icons, until another level loads.
// The bar is written at most once a frame and only when its value changed.
class LevelProgressBar : public engine::Component {
 public:
  static LevelProgressBar* Instance;

  engine::Handle<engine::ui::Slider> slider;
  // The icons at one and two thirds; each lights up once its gate is passed.
  std::vector<engine::Handle<engine::ui::Image>> gateIcons;
  engine::Color gatePendingColor{1, 1, 1, 0.55f};
  engine::Color gatePassedColor{1, 0.85f, 0.25f, 1};

  static void Reflect(engine::FieldBuilder<LevelProgressBar>& f);

  void Awake() override;
  void OnDestroy() override;
  void Update() override;

  // Progress from a source other than the leaf count, 0..1 (clamped).
  static void ShowFraction(float fraction);

  // A leaf level's progress: three pass amounts make the whole bar. 0 while
  // the pass amount is not known yet (below 1).
  static float LeafLevelFraction(int leavesCollected, int amountToPassArea);

  float ShownFraction() const { return shown_; }

 private:
  static constexpr int kGatesHidden = -1;
  // gatesPassed: how many gate icons are lit, or kGatesHidden.
  void Show(float fraction, int gatesPassed);

  std::optional<float> reported_;
  engine::Handle<engine::GameObject> level_;  // the level instance reported_ belongs to
  float shown_ = -1;
  int gatesShown_ = -2;  // neither a count nor hidden: the first Show writes the icons
};

}  // namespace game
