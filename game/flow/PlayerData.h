#pragma once

#include <cstdint>

namespace game {

// The persisted player record, one per installation. The live copy belongs to
// the game controller; SaveSystem writes and reads it whole.
struct PlayerData {
  // First start of the game as a UTC file time (100 ns ticks since
  // 1601-01-01 00:00 UTC); 0 means not yet set.
  int64_t regDate = 0;
  // Sessions counted so far.
  int32_t sessionCount = 0;
  // The level to play next, counting from 1.
  int32_t currentLevel = 0;

  friend bool operator==(const PlayerData&, const PlayerData&) = default;
};

}  // namespace game
