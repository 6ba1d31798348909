#pragma once

#include <memory>

#include "engine/core/Fields.h"
#include "engine/core/Template.h"
#include "game/rescue/ObstacleBaseController.h"

namespace game {

// An obstacle that a bomb blast sets off: it kills the enemies within
// explosionRadius (counted deaths), vanishes, leaves an explosion effect and
// sets off its explosive neighbours within the same radius, depth first,
// within the one call.
class ExplosiveObstacleController : public ObstacleBaseController {
 public:
  std::shared_ptr<const engine::Template> explosionEffect;

  static void Reflect(engine::FieldBuilder<ExplosiveObstacleController>& f) {
    ReflectCommon(f);
    f.Field("explosionEffect", &ExplosiveObstacleController::explosionEffect);
  }

  void Push() override {}
  // The chain ends because each obstacle deactivates itself before it
  // searches, and searches find active obstacles only: one already
  // detonated is not set off again until ResetPosition.
  void Detonate() override;
};

}  // namespace game
