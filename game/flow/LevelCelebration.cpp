/*
 * Bursts confetti in the colors of the current picture and gives a set of objects a scale punch.
 * The two effects are independent calls reached through a static instance that Awake sets. The
 * confetti path asks PictureColors for a palette, then splits the particle count over it.
 */
#include "game/flow/LevelCelebration.h"

#include <algorithm>
#include <string>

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
  if (Instance == this) Instance = nullptr;
  for (auto& p : punches_) p.Kill();
}

std::vector<engine::Color> LevelCelebration::PictureColors() const {
  std::vector<std::string> names;
  if (const PlayerController* player = PlayerController::Instance)
    for (const auto& [name, color] : player->leafColorsDictionary) names.push_back(name);
  if (names.empty())
    return {{1, 0.84f, 0.25f, 1}, {0.35f, 0.8f, 0.45f, 1}, {0.95f, 0.35f, 0.4f, 1}, {0.35f, 0.6f, 1, 1}};
  // Sorting makes the pick independent of the dictionary's own order.
  std::sort(names.begin(), names.end());
  const size_t count = std::min(names.size(), static_cast<size_t>(std::max(maxColors, 1)));
  std::vector<engine::Color> colors;
  for (size_t i = 0; i < count; ++i) {
    // Spreads the picks over the sorted names: 10 names with a count of 4 give indexes 0, 2, 5 and
    // 7.
    const std::string& name = names[i * names.size() / count];
    colors.push_back(PlayerController::Instance->leafColorsDictionary.at(name).colorMin);
  }
  return colors;
}

void LevelCelebration::Celebrate() {
  engine::render::ParticleSystem* effect = confetti.Get();
  if (!effect) return;
  glm::vec3 origin = PlayerController::Instance ? PlayerController::Instance->transform().Position() : glm::vec3(0);
  effect->transform().SetPosition(origin + confettiOffset);
  std::vector<engine::Color> colors = PictureColors();
  // The palette is never empty, so the division holds. It rounds down: 100 pieces over 3 colors
  // emit 33 each, 99 in all.
  const int each = std::max(1, confettiCount / static_cast<int>(colors.size()));
  for (const engine::Color& c : colors) {
    effect->SetStartColor(engine::render::ParticleStartColor::Single(c));
    effect->Emit(each);
  }
}

void LevelCelebration::PunchPanel() {
  // A punch cut off midway leaves its target at an odd scale, so old punches end and the scale
  // returns to 1 before new ones start.
  for (auto& p : punches_) p.Kill();
  punches_.clear();
  for (const auto& target : punchTargets)
    if (engine::GameObject* o = target.Get()) {
      o->transform().SetLocalScale(glm::vec3(1));
      punches_.push_back(engine::tween::PunchScale(o->transform(), glm::vec3(punch), punchDuration, 6, 0.6f));
    }
}

}  // namespace game
