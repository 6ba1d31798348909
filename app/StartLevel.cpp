/*
 * Writes the requested level into the live player record, saves it, then passes it to the level
 * manager.
 */
#include "app/StartLevel.h"

#include <string>

#include "engine/core/Log.h"
#include "game/flow/GameController.h"
#include "game/flow/LevelManager.h"
#include "game/flow/SaveSystem.h"

namespace app {

bool ApplyStartLevel(int level) {
  if (!game::GameController::PlayerData) {
    engine::Log::Error("--level " + std::to_string(level) + ": the main scene has no player record yet");
    return false;
  }
  game::GameController::PlayerData->currentLevel = level;
  game::SaveSystem::SavePlayerData(*game::GameController::PlayerData);
  // The manager is optional here; without one, the saved record still holds the level.
  if (game::LevelManager::Instance) game::LevelManager::Instance->SetCurrentLevel(level);
  engine::Log::Info("Starting at level " + std::to_string(level));
  return true;
}

}  // namespace app
