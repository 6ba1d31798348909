#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Overlay.h"
#include "engine/ui/Rect.h"
#include "engine/ui/TextAnchor.h"

namespace engine::ui {

// A glyph placed by a text layout: its box in the layout's space (y up) and
// its corners in the atlas.
struct PlacedGlyph {
  glm::vec2 min{0};
  glm::vec2 max{0};
  glm::vec2 uvMin{0};  // at min.x, max.y (the glyph's top left)
  glm::vec2 uvMax{0};  // at max.x, min.y
};

// A TTF font baked once into a region of an overlay atlas (printable ASCII;
// other characters show as '?'), with the layout of text in a rect.
class Font {
 public:
  // Reads fonts/<name>.ttf from the assets and bakes it at bakeSize pixels
  // into atlas rows [rowBegin, rowEnd). None, with one log line, when the
  // file is missing or is no font.
  static std::unique_ptr<Font> Load(std::string_view name, render::OverlayAtlas& atlas, int rowBegin, int rowEnd,
                                    float bakeSize = 80);
  static std::unique_ptr<Font> FromBytes(std::vector<unsigned char> ttf, render::OverlayAtlas& atlas, int rowBegin,
                                         int rowEnd, float bakeSize, std::string& error);

  // The width of one line at a font size (units of the layout).
  float LineWidth(std::string_view line, float fontSize) const;
  float LineHeight(float fontSize) const { return (ascent_ - descent_ + lineGap_) * fontSize / bakeSize_; }

  // Lays text out in rect at fontSize (same units): words wrap at the rect's
  // width, explicit '\n' break lines, lines are placed by alignment.
  std::vector<PlacedGlyph> Layout(std::string_view text, float fontSize, const Rect& rect, TextAnchor alignment) const;
  // The lines Layout places, after wrapping.
  std::vector<std::string> WrapLines(std::string_view text, float fontSize, float width) const;

 private:
  struct Glyph {
    glm::vec2 offset{0};  // from the pen to the top left, bake pixels, y down
    glm::vec2 size{0};
    glm::vec2 uvMin{0}, uvMax{0};
    float advance = 0;
  };
  const Glyph& GlyphOf(char c) const;

  std::vector<unsigned char> ttf_;
  std::array<Glyph, 95> glyphs_{};
  float bakeSize_ = 80;
  float ascent_ = 0, descent_ = 0, lineGap_ = 0;
};

}  // namespace engine::ui
