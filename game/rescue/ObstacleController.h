#pragma once

#include "engine/core/Fields.h"
#include "game/rescue/ObstacleBaseController.h"

namespace game {

// A plain obstacle. Struck by the bomb it is dangerous for one second (an
// enemy it runs into then is knocked away and dies, a counted death) and
// disappears three seconds after the strike.
class ObstacleController : public ObstacleBaseController {
 public:
  bool pushed = false;

  static void Reflect(engine::FieldBuilder<ObstacleController>& f) { ReflectCommon(f); }

  // Every push runs its own timeline; a second push neither cancels nor
  // extends the first.
  void Push() override;
  void Detonate() override {}
};

}  // namespace game
