/*
 * Turns off contacts between two named layers, and changes nothing unless both names resolve to a
 * number of zero or more.
 */
#include "game/flow/GlobalSettings.h"

#include "engine/core/ProjectSettings.h"
#include "engine/physics/PhysicsSystem.h"

namespace game {

void GlobalSettings::ApplySettings() {
  int player = engine::ProjectSettings::NameToLayer("Player");
  int leaf = engine::ProjectSettings::NameToLayer("Leaf");
  if (player >= 0 && leaf >= 0) engine::Physics::IgnoreLayerCollision(player, leaf, true);
}

}  // namespace game
