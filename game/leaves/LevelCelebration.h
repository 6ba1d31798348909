#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/TweenHandle.h"

namespace game {

// The end of a level: a burst of confetti over the machine in the colours of
// the picture just swallowed, and a short punch of the level-complete
// panel's contents when it comes up. A scene singleton; LevelCues calls it.
class LevelCelebration : public engine::Component {
 public:
  static LevelCelebration* Instance;

  engine::Handle<engine::render::ParticleSystem> confetti;
  int confettiCount = 180;
  // Where the burst starts, from the machine.
  glm::vec3 confettiOffset{0, 3, 3};
  // At most this many of the picture's colours share the burst.
  int maxColors = 8;
  std::vector<engine::Handle<engine::GameObject>> punchTargets;
  float punch = 0.25f;
  float punchDuration = 0.6f;

  static void Reflect(engine::FieldBuilder<LevelCelebration>& f);

  void Awake() override;
  void OnDestroy() override;

  void Celebrate();
  void PunchPanel();

  // The colours of the level's picture as the machine saw them, dark ones
  // left out and the rest brightened, in a fixed order, spread over the whole
  // set when there are more than maxColors; a bright default set when none
  // is left.
  std::vector<engine::Color> PictureColors() const;

 private:
  std::vector<engine::tween::TweenHandle> punches_;
};

}  // namespace game
