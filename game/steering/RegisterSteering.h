#pragma once

namespace game {

// Registers the steering types for scene documents:
// MovementAIRigidbodyCustom, SteeringBasicsCustom, PursueCustom,
// PursueUnitCustom, PursueAndWallAvoidUnitCustom, WallAvoidanceCustom,
// FollowPathCustom and WallAvoidanceUnitCustom.
void RegisterSteeringComponents();

}  // namespace game
