/*
 * Hands each input component type to the engine's registry as a template argument, so the list is
 * fixed at compile time and a new component type needs its own include and Register line here.
 */
#include "game/input/RegisterInput.h"

#include "engine/core/ComponentRegistry.h"
#include "game/input/FixedJoystick.h"
#include "game/input/FloatingJoystick.h"
#include "game/input/Joystick.h"
#include "game/input/NewSwipeManager.h"
#include "game/input/SwipeDetector.h"
#include "game/input/SwipeManager.h"

namespace game {

void RegisterInputComponents() {
  engine::ComponentRegistry::Register<Joystick>();
  engine::ComponentRegistry::Register<FloatingJoystick>();
  engine::ComponentRegistry::Register<FixedJoystick>();
  engine::ComponentRegistry::Register<SwipeDetector>();
  engine::ComponentRegistry::Register<SwipeManager>();
  engine::ComponentRegistry::Register<NewSwipeManager>();
}

}  // namespace game
