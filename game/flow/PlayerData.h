#pragma once

#include <cstdint>

namespace game {

// The persisted player record, one per installation. The live copy belongs to
// the game controller; SaveSystem writes and reads it whole.
struct PlayerData {
  // The last file time that still reads back as a date on the other side
  // (9999-12-31 23:59:59.9999999 UTC).
  static constexpr int64_t kMaxRegDate = 2'650'467'743'999'999'999;

  // First start of the game as a UTC file time (100 ns ticks since
  // 1601-01-01 00:00 UTC); 0 means not yet set.
  int64_t regDate = 0;
  // Sessions counted so far.
  int32_t sessionCount = 0;
  // The level to play next, counting from 1.
  int32_t currentLevel = 0;

  // False for 0 and for values no date matches (negative, past kMaxRegDate);
  // the game treats those alike, as a record not yet registered.
  bool HasRegDate() const { return regDate > 0 && regDate <= kMaxRegDate; }

  friend bool operator==(const PlayerData&, const PlayerData&) = default;
};

}  // namespace game
