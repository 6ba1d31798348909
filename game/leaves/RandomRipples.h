#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/tween/Sequence.h"

namespace game {

class SpawnAreaBoundaries;

// Small ripple effects at random points of an area every 0.3 s while the
// area is the current one.
class RandomRipples : public engine::Component {
 public:
  std::string rippleTagToSpawn;
  static void Reflect(engine::FieldBuilder<RandomRipples>& f) {
    f.Field("rippleTagToSpawn", &RandomRipples::rippleTagToSpawn);
  }

  void Awake() override;
  void OnDestroy() override;

  void EnableRipples();
  void DisableRipples();

 private:
  void CreateSequence();
  void RippleStep();

  engine::Handle<SpawnAreaBoundaries> spawnAreaBoundaries;
  engine::tween::Sequence ripplesTween;
};

}  // namespace game
