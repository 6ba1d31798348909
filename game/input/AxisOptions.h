/*
 * Names the axis choices of a joystick and gives the engine's reflection a text name for each.
 */
#pragma once

#include <array>
#include <utility>

#include "engine/core/Fields.h"

namespace game {

// The axes a joystick reports.
enum class AxisOptions : int { Both = 0, Horizontal = 1, Vertical = 2 };

}  // namespace game

template <>
struct engine::EnumNames<game::AxisOptions> {
  // A new enumerator needs an entry here and a larger array size.
  static constexpr std::array<std::pair<const char*, game::AxisOptions>, 3> kNames{{
      {"Both", game::AxisOptions::Both},
      {"Horizontal", game::AxisOptions::Horizontal},
      {"Vertical", game::AxisOptions::Vertical},
  }};
};
