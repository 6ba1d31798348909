#pragma once

#include <cstdint>

namespace game {

// The moments the player hears (and, on a phone, feels).
enum class SoundCue : uint8_t {
  PickupTick,     // leaves swallowed; rate-limited, pitch rises as the box grows
  GateOpen,       // a door between areas swings open
  LevelComplete,  // the level's last pass amount is reached
  ButtonClick,    // any panel button
  BombThrow,      // rescue: a bomb leaves the hand
  Blast,          // rescue: a bomb or an explosive obstacle goes off
  AllyTurnedRed,  // rescue: an ally is caught
  LevelFailed,    // the restart panel comes up
};

inline constexpr int kSoundCueCount = 8;

}  // namespace game
