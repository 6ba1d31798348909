#include "game/input/RegisterInput.h"

#include "engine/core/ComponentRegistry.h"
#include "game/input/FixedJoystick.h"
#include "game/input/FloatingJoystick.h"
#include "game/input/Joystick.h"

namespace game {

void RegisterInputComponents() {
  engine::ComponentRegistry::Register<Joystick>();
  engine::ComponentRegistry::Register<FloatingJoystick>();
  engine::ComponentRegistry::Register<FixedJoystick>();
}

}  // namespace game
