#pragma once

#include "game/input/Joystick.h"

namespace game {

// A joystick that stays where the scene puts its ring.
class FixedJoystick : public Joystick {};

}  // namespace game
