#pragma once

#include <array>
#include <utility>

#include "engine/core/Fields.h"

namespace game {

// What a wall-avoidance whisker is: a thin ray or a swept sphere.
enum class WallDetection : int { Raycast = 0, Spherecast = 1 };

}  // namespace game

template <>
struct engine::EnumNames<game::WallDetection> {
  static constexpr std::array<std::pair<const char*, game::WallDetection>, 2> kNames{
      {{"Raycast", game::WallDetection::Raycast}, {"Spherecast", game::WallDetection::Spherecast}}};
};
