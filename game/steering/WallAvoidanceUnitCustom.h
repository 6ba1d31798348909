#pragma once

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "game/steering/FollowPathCustom.h"
#include "game/steering/LinePathCustom.h"
#include "game/steering/SteeringBasicsCustom.h"
#include "game/steering/WallAvoidanceCustom.h"

namespace game {

// A unit that follows an open path and prefers avoiding walls to following
// it. It moves whenever its object is active. Needs a mover, a
// SteeringBasicsCustom, a WallAvoidanceCustom and a FollowPathCustom on the
// same object.
class WallAvoidanceUnitCustom : public engine::Component {
 public:
  LinePathCustom path;

  static void Reflect(engine::FieldBuilder<WallAvoidanceUnitCustom>& f) {
    f.Field("path", &WallAvoidanceUnitCustom::path);
  }

  // A path loaded with its unit has no distances yet: they are computed here.
  void Start() override;
  void FixedUpdate() override;

 private:
  engine::Handle<SteeringBasicsCustom> steeringBasics;
  engine::Handle<WallAvoidanceCustom> wallAvoidance;
  engine::Handle<FollowPathCustom> followPathCustom;
};

}  // namespace game
