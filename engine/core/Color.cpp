/*
 * Turns an HTML colour string into a Color. ParseHtmlColor hands text starting with '#' to
 * ParseHex and looks up anything else in a table of names; both end in FromBytes, which scales
 * bytes from 0..255 to 0..1. Text that fits neither form gives nullopt.
 */
#include "engine/core/Color.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <iterator>
#include <string>

namespace engine {
namespace {

struct NamedColor {
  const char* name;
  uint32_t rgb;
};

// Names must be lower case, because the lookup lower-cases only its input. The array size must
// equal the number of rows: a spare row would hold a null name, which the comparison cannot take.
constexpr std::array<NamedColor, 22> kNames{{
    {"red", 0xFF0000},     {"cyan", 0x00FFFF},  {"blue", 0x0000FF},    {"darkblue", 0x0000A0},
    {"lightblue", 0xADD8E6}, {"purple", 0x800080}, {"yellow", 0xFFFF00}, {"lime", 0x00FF00},
    {"fuchsia", 0xFF00FF}, {"white", 0xFFFFFF}, {"silver", 0xC0C0C0},  {"grey", 0x808080},
    {"black", 0x000000},   {"orange", 0xFFA500}, {"brown", 0xA52A2A},  {"maroon", 0x800000},
    {"green", 0x008000},   {"olive", 0x808000}, {"navy", 0x000080},    {"teal", 0x008080},
    {"aqua", 0x00FFFF},    {"magenta", 0xFF00FF},
}};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

Color FromBytes(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

std::optional<Color> ParseHex(std::string_view hex) {
  // #RGB, #RGBA, #RRGGBB or #RRGGBBAA; anything longer is no colour.
  int digits[8];
  if (hex.size() > std::size(digits)) return std::nullopt;
  for (size_t i = 0; i < hex.size(); ++i) {
    digits[i] = HexDigit(hex[i]);
    if (digits[i] < 0) return std::nullopt;
  }
  auto pair = [&](int i) { return static_cast<uint32_t>(digits[i] * 16 + digits[i + 1]); };
  // Repeats one digit as a pair, since d * 17 is d * 16 + d: 'F' gives 255, the same as "FF", and
  // '8' gives 136, the same as "88".
  auto twice = [&](int i) { return static_cast<uint32_t>(digits[i] * 17); };
  switch (hex.size()) {
    case 3: return FromBytes(twice(0), twice(1), twice(2), 255);
    case 4: return FromBytes(twice(0), twice(1), twice(2), twice(3));
    case 6: return FromBytes(pair(0), pair(2), pair(4), 255);
    case 8: return FromBytes(pair(0), pair(2), pair(4), pair(6));
    default: return std::nullopt;
  }
}

}  // namespace

std::optional<Color> ParseHtmlColor(std::string_view text) {
  if (text.empty()) return std::nullopt;
  if (text[0] == '#') return ParseHex(text.substr(1));
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const auto& n : kNames)
    if (lower == n.name) return FromBytes(n.rgb >> 16, (n.rgb >> 8) & 0xFF, n.rgb & 0xFF, 255);
  return std::nullopt;
}

}  // namespace engine
