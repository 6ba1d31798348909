#pragma once

namespace engine {
class Engine;
}

namespace game {

// Registers every component type and game mesh that scene documents may
// name, and the button operations the menus bind to. Call once at start-up.
void RegisterComponents();

// Gives a new engine the game's scene systems: physics, tweens, UI input.
void InstallSystems(engine::Engine& engine);

}  // namespace game
