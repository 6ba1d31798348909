/*
 * Push raises a flag and leaves its clearing and the later deactivation to one tween sequence,
 * whose callbacks test a handle because the obstacle may be gone by then.
 */
#include "game/rescue/ObstacleController.h"

#include "engine/core/GameObject.h"
#include "engine/tween/TweenManager.h"

namespace game {

void ObstacleController::Push() {
  pushed = true;
  engine::Handle<ObstacleController> self(this);
  engine::tween::TweenManager::Default()
      .CreateSequence()
      .AppendInterval(1)
      .AppendCallback([self] {
        if (self) self->pushed = false;
      })
      .AppendInterval(2)
      .AppendCallback([self] {
        if (self) self->gameObject().SetActive(false);
      });
}

}  // namespace game
