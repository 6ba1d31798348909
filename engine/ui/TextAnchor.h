/*
 * Defines the nine positions of a text in its rect and the table that ties each to its name as a
 * string.
 */
#pragma once

#include <array>
#include <utility>

#include "engine/core/Fields.h"

namespace engine::ui {

// Where a text sits inside its rect.
enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

}  // namespace engine::ui

template <>
struct engine::EnumNames<engine::ui::TextAnchor> {
  using A = engine::ui::TextAnchor;
  // A new enumerator needs a row here and a larger size. Too many rows fail to compile, while too
  // few leave null names at the end.
  static constexpr std::array<std::pair<const char*, A>, 9> kNames{{
      {"UpperLeft", A::UpperLeft},
      {"UpperCenter", A::UpperCenter},
      {"UpperRight", A::UpperRight},
      {"MiddleLeft", A::MiddleLeft},
      {"MiddleCenter", A::MiddleCenter},
      {"MiddleRight", A::MiddleRight},
      {"LowerLeft", A::LowerLeft},
      {"LowerCenter", A::LowerCenter},
      {"LowerRight", A::LowerRight},
  }};
};
