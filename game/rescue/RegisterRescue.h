#pragma once

namespace game {

// Registers the rescue mode's types for scene documents: the enemies and
// their service, the spawners, the ally group, the bomb with its camera
// shaker and particle clean-up, and the obstacles.
void RegisterRescueComponents();

}  // namespace game
