#pragma once

namespace game {

// Registers the touch input types for scene documents: Joystick,
// FloatingJoystick, FixedJoystick, SwipeDetector, SwipeManager,
// NewSwipeManager.
void RegisterInputComponents();

}  // namespace game
