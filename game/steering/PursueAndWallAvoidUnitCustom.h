#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "game/steering/PursueCustom.h"
#include "game/steering/SteeringBasicsCustom.h"
#include "game/steering/WallAvoidanceCustom.h"

namespace game {

// The enemies' pursuit unit. Every physics step, while moveEnabled, it either
// avoids a wall or pursues its target, never a blend: walls are looked for
// only in frames whose number is a multiple of frameInterval, an avoidance
// found there is reused until the next look, and in frames that are a
// multiple of frameInterval2 the unit pursues regardless. Needs a mover, a
// SteeringBasicsCustom, a PursueCustom and a WallAvoidanceCustom on the same
// object. Without a target it does not steer, as with moveEnabled off.
//
// Pooled enemies keep their companions, target and prevAccel across reuse.
class PursueAndWallAvoidUnitCustom : public engine::Component {
 public:
  engine::Handle<engine::GameObject> target;
  bool moveEnabled = true;

  static void Reflect(engine::FieldBuilder<PursueAndWallAvoidUnitCustom>& f) {
    f.Field("target", &PursueAndWallAvoidUnitCustom::target)
        .Field("moveEnabled", &PursueAndWallAvoidUnitCustom::moveEnabled);
  }

  bool MoveEnabled() const { return moveEnabled; }
  void SetMoveEnabled(bool enabled) { moveEnabled = enabled; }

  void Start() override;
  void FixedUpdate() override;

  // The avoidance acceleration being reused between looks; zero when the
  // last look found no wall.
  const glm::vec3& PrevAccel() const { return prevAccel; }

 private:
  glm::vec3 AvoidanceForFrame(int64_t frame);

  engine::Handle<SteeringBasicsCustom> steeringBasicsCustom;
  engine::Handle<PursueCustom> pursueCustom;
  engine::Handle<WallAvoidanceCustom> wallAvoidance;
  int frameInterval = 5;
  int frameInterval2 = 31;
  glm::vec3 prevAccel{0};
};

}  // namespace game
