#pragma once

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "game/steering/PursueCustom.h"
#include "game/steering/SteeringBasicsCustom.h"

namespace game {

// The plain pursuit unit: every physics step, while moveEnabled, it steers
// straight at its target and faces its motion. Needs a mover, a
// SteeringBasicsCustom and a PursueCustom on the same object. Without a
// target (none set, or destroyed) it does not steer and its velocity is left
// to physics, as with moveEnabled off.
class PursueUnitCustom : public engine::Component {
 public:
  engine::Handle<engine::GameObject> target;
  bool moveEnabled = true;

  static void Reflect(engine::FieldBuilder<PursueUnitCustom>& f) {
    f.Field("target", &PursueUnitCustom::target).Field("moveEnabled", &PursueUnitCustom::moveEnabled);
  }

  bool MoveEnabled() const { return moveEnabled; }
  void SetMoveEnabled(bool enabled) { moveEnabled = enabled; }

  void Start() override;
  void FixedUpdate() override;

 private:
  engine::Handle<SteeringBasicsCustom> steeringBasicsCustom;
  engine::Handle<PursueCustom> pursueCustom;
};

}  // namespace game
