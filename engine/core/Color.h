#pragma once

#include <optional>
#include <string_view>

namespace engine {

// Linear RGBA, each channel 0..1.
struct Color {
  float r = 0, g = 0, b = 0, a = 1;
  bool operator==(const Color&) const = default;
};

// HTML colour strings, case-insensitive: "#RGB", "#RRGGBB", "#RGBA",
// "#RRGGBBAA" (alpha defaults to opaque) or one of the fixed colour names
// ("red", "darkblue", "grey", ...). Anything else gives none.
std::optional<Color> ParseHtmlColor(std::string_view text);

}  // namespace engine
