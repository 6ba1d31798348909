/*
 * Stages the level's end in two independent steps: Celebrate moves one shared particle effect to
 * the player and emits a share of confetti per colour from PictureColors, and PunchPanel restarts
 * the scale tweens kept in punches_. Both work on handles and skip what no longer resolves.
 */
#include "game/leaves/LevelCelebration.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/tween/TransformTweens.h"
#include "game/leaves/PlayerController.h"

namespace game {

LevelCelebration* LevelCelebration::Instance = nullptr;

void LevelCelebration::Reflect(engine::FieldBuilder<LevelCelebration>& f) {
  f.Field("confetti", &LevelCelebration::confetti)
      .Field("confettiCount", &LevelCelebration::confettiCount)
      .Field("confettiOffset", &LevelCelebration::confettiOffset)
      .Field("maxColors", &LevelCelebration::maxColors)
      .Field("punchTargets", &LevelCelebration::punchTargets)
      .Field("punch", &LevelCelebration::punch)
      .Field("punchDuration", &LevelCelebration::punchDuration);
}

void LevelCelebration::Awake() { Instance = this; }

void LevelCelebration::OnDestroy() {
  // A later instance may already have replaced this one in Awake, so the pointer is cleared only
  // by its current holder.
  if (Instance == this) Instance = nullptr;
  for (auto& p : punches_) p.Kill();
}

namespace {

// Confetti reads as confetti only when it is bright: a picture's dark
// outlines and deep greens would fall like soil. Dark colours are left out
// and the rest lifted to at least kMinBrightness, keeping their hue.
constexpr float kDarkest = 0.3f;
constexpr float kMinBrightness = 0.8f;

std::optional<engine::Color> Confetti(engine::Color c) {
  const float brightest = std::max({c.r, c.g, c.b});
  if (brightest < kDarkest) return std::nullopt;
  // One factor for all three channels keeps their ratios: (0.4, 0.2, 0.1) is doubled to (0.8, 0.4,
  // 0.2), while a colour already at 0.8 or above keeps a factor of 1.
  const float lift = std::max(1.0f, kMinBrightness / brightest);
  return engine::Color{c.r * lift, c.g * lift, c.b * lift, 1};
}

}  // namespace

std::vector<engine::Color> LevelCelebration::PictureColors() const {
  std::vector<std::pair<std::string, engine::Color>> seen;
  if (const PlayerController* player = PlayerController::Instance)
    for (const auto& [name, color] : player->leafColorsDictionary)
      if (auto bright = Confetti(color.colorMin)) seen.emplace_back(name, *bright);
  if (seen.empty())
    return {{1, 0.84f, 0.25f, 1}, {0.35f, 0.8f, 0.45f, 1}, {0.95f, 0.35f, 0.4f, 1}, {0.35f, 0.6f, 1, 1}};
  std::sort(seen.begin(), seen.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // A maxColors below 1 counts as 1, so the result is never empty; Celebrate divides by its size.
  const size_t count = std::min(seen.size(), static_cast<size_t>(std::max(maxColors, 1)));
  std::vector<engine::Color> colors;
  // Twenty colours with a maximum of 8 give the indices 0, 2, 5, 7, 10, 12, 15 and 17, spread over
  // the sorted list without repeats.
  for (size_t i = 0; i < count; ++i) colors.push_back(seen[i * seen.size() / count].second);
  return colors;
}

void LevelCelebration::Celebrate() {
  engine::render::ParticleSystem* effect = confetti.Get();
  if (!effect) return;
  glm::vec3 origin = PlayerController::Instance ? PlayerController::Instance->transform().Position() : glm::vec3(0);
  effect->transform().SetPosition(origin + confettiOffset);
  std::vector<engine::Color> colors = PictureColors();
  // Integer division drops the remainder: 180 over 8 colours is 22 each, 176 in all. A count
  // smaller than the number of colours still gives each one particle.
  const int each = std::max(1, confettiCount / static_cast<int>(colors.size()));
  for (const engine::Color& c : colors) {
    effect->SetStartColor(engine::render::ParticleStartColor::Single(c));
    effect->Emit(each);
  }
}

void LevelCelebration::PunchPanel() {
  for (auto& p : punches_) p.Kill();
  punches_.clear();
  for (const auto& target : punchTargets)
    if (engine::GameObject* o = target.Get()) {
      // A punch stopped halfway may leave its target off size, so the scale returns to 1 before
      // the next begins; targets are therefore expected to rest at scale 1.
      o->transform().SetLocalScale(glm::vec3(1));
      punches_.push_back(engine::tween::PunchScale(o->transform(), glm::vec3(punch), punchDuration, 6, 0.6f));
    }
}

}  // namespace game
