#pragma once

#include <cstdint>

namespace game {

// What level logic reports to the game flow on the game-event channel.
enum class GameEvent : int32_t {
  InitPlayer = 0,
  LevelStarted = 1,
  PlayerPassFinishLine = 2,
  LevelCompleted = 3,
  PlayerDie = 4,
};

const char* ToString(GameEvent e);

}  // namespace game
