/*
 * Encodes stroke directions as combinable bits and pairs each value with its name for the engine's
 * enum support.
 */
#pragma once

#include <array>
#include <utility>

#include "engine/core/Fields.h"

namespace game {

// A stroke's direction as bit flags; the diagonals are a horizontal flag
// combined with a vertical one.
enum class SwipeDirection : int {
  None = 0,
  Left = 1,
  Right = 2,
  Up = 4,
  Down = 8,
  // A diagonal equals the OR of its two parts, Left | Up being 1 | 4 = 5, so these values must
  // follow any change to the single flags.
  LeftUp = 5,
  RightUp = 6,
  LeftDown = 9,
  RightDown = 10,
};

constexpr SwipeDirection operator|(SwipeDirection a, SwipeDirection b) {
  return static_cast<SwipeDirection>(static_cast<int>(a) | static_cast<int>(b));
}

}  // namespace game

template <>
struct engine::EnumNames<game::SwipeDirection> {
  // The size is fixed, so a new direction needs both an entry and a larger count.
  static constexpr std::array<std::pair<const char*, game::SwipeDirection>, 9> kNames{{
      {"None", game::SwipeDirection::None},
      {"Left", game::SwipeDirection::Left},
      {"Right", game::SwipeDirection::Right},
      {"Up", game::SwipeDirection::Up},
      {"Down", game::SwipeDirection::Down},
      {"LeftUp", game::SwipeDirection::LeftUp},
      {"RightUp", game::SwipeDirection::RightUp},
      {"LeftDown", game::SwipeDirection::LeftDown},
      {"RightDown", game::SwipeDirection::RightDown},
  }};
};
