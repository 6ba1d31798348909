#pragma once

namespace game {

// Registers the joystick types for scene documents: Joystick,
// FloatingJoystick, FixedJoystick.
void RegisterInputComponents();

}  // namespace game
