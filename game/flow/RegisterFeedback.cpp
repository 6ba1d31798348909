/*
 * Enters the sound, settings-switch and button-click components in the engine's registry, so one
 * call covers the whole feedback group.
 */
#include "game/flow/RegisterFeedback.h"

#include "engine/core/ComponentRegistry.h"
#include "game/flow/GameAudio.h"
#include "game/flow/SettingsSwitch.h"

namespace game {

void RegisterFeedbackComponents() {
  using engine::ComponentRegistry;
  ComponentRegistry::Register<GameAudio>();
  ComponentRegistry::Register<SettingsSwitch>();
  ComponentRegistry::Register<ButtonClickSound>();
}

}  // namespace game
