#include "game/steering/RegisterSteering.h"

#include "engine/core/ComponentRegistry.h"
#include "game/steering/FollowPathCustom.h"
#include "game/steering/MovementAIRigidbodyCustom.h"
#include "game/steering/PursueAndWallAvoidUnitCustom.h"
#include "game/steering/PursueCustom.h"
#include "game/steering/PursueUnitCustom.h"
#include "game/steering/SteeringBasicsCustom.h"
#include "game/steering/WallAvoidanceCustom.h"
#include "game/steering/WallAvoidanceUnitCustom.h"

namespace game {

void RegisterSteeringComponents() {
  using engine::ComponentRegistry;
  // The mover corrects the velocity the units wrote in the same physics
  // step, so its per-step call comes after theirs.
  ComponentRegistry::Register<MovementAIRigidbodyCustom>(10);
  ComponentRegistry::Register<SteeringBasicsCustom>();
  ComponentRegistry::Register<PursueCustom>();
  ComponentRegistry::Register<PursueUnitCustom>();
  ComponentRegistry::Register<PursueAndWallAvoidUnitCustom>();
  ComponentRegistry::Register<WallAvoidanceCustom>();
  ComponentRegistry::Register<FollowPathCustom>();
  ComponentRegistry::Register<WallAvoidanceUnitCustom>();
}

}  // namespace game
