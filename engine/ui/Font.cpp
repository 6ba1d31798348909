/*
 * Bakes a TrueType font into a band of rows of a shared atlas, then measures, wraps and places
 * text from the resulting glyph table. Load reads the asset and hands its bytes to FromBytes,
 * which fills the table; the const methods afterwards only read it. Layout takes its lines from
 * WrapLines, aligns each by its LineWidth and steps a pen through the glyphs. Metrics stay in bake
 * pixels and are scaled by fontSize / bakeSize_ on use, so one bake serves every size.
 */
#include "engine/ui/Font.h"

#include <stb/stb_truetype.h>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"

namespace engine::ui {
namespace {
constexpr int kFirstChar = 32;
// Codes 32 to 126, space to tilde. The glyph array in the header has the same 95 entries, so the
// two must change together.
constexpr int kCharCount = 95;
}  // namespace

std::unique_ptr<Font> Font::Load(std::string_view name, render::OverlayAtlas& atlas, int rowBegin, int rowEnd,
                                 float bakeSize) {
  std::string file = "fonts/" + std::string(name) + ".ttf";
  FileRead read = Assets::Get().Read(file);
  if (!read.Ok()) {
    Log::Error(read.status == FileRead::Status::Missing ? "Font: missing " + file
                                                        : "Font: " + file + ": " + read.Problem(Assets::kMaxFileSize));
    return nullptr;
  }
  std::string error;
  auto font = FromBytes(std::move(read.bytes), atlas, rowBegin, rowEnd, bakeSize, error);
  if (!font) Log::Error("Font: " + file + ": " + error);
  return font;
}

std::unique_ptr<Font> Font::FromBytes(std::vector<unsigned char> ttf, render::OverlayAtlas& atlas, int rowBegin,
                                      int rowEnd, float bakeSize, std::string& error) {
  auto font = std::unique_ptr<Font>(new Font());
  font->ttf_ = std::move(ttf);
  font->bakeSize_ = bakeSize;
  stbtt_fontinfo info;
  // The empty test must come first: stb is given no length and reads the header straight from the
  // pointer.
  if (font->ttf_.empty() || !stbtt_InitFont(&info, font->ttf_.data(), stbtt_GetFontOffsetForIndex(font->ttf_.data(), 0))) {
    error = "not a TrueType font";
    return nullptr;
  }
  // Maps font units to bake pixels so that ascent minus descent becomes bakeSize. With ascent
  // 1500, descent -500 and bakeSize 80 the scale is 0.04, giving ascent_ 60 and descent_ -20.
  float scale = stbtt_ScaleForPixelHeight(&info, bakeSize);
  int ascent, descent, gap;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  font->ascent_ = static_cast<float>(ascent) * scale;
  font->descent_ = static_cast<float>(descent) * scale;
  font->lineGap_ = static_cast<float>(gap) * scale;

  std::vector<stbtt_packedchar> packed(kCharCount);
  stbtt_pack_context pack;
  // The packer sees only this band: its row 0 is atlas row rowBegin, and the stride is the full
  // atlas width. PackBegin clears the band, so it must not overlap one already in use.
  unsigned char* region = atlas.coverage.data() + static_cast<size_t>(rowBegin) * static_cast<size_t>(atlas.width);
  if (!stbtt_PackBegin(&pack, region, atlas.width, rowEnd - rowBegin, atlas.width, 2, nullptr) ||
      !stbtt_PackFontRange(&pack, font->ttf_.data(), 0, bakeSize, kFirstChar, kCharCount, packed.data())) {
    error = "its glyphs do not fit the atlas";
    return nullptr;
  }
  stbtt_PackEnd(&pack);
  auto w = static_cast<float>(atlas.width), h = static_cast<float>(atlas.height);
  for (int i = 0; i < kCharCount; ++i) {
    const stbtt_packedchar& p = packed[static_cast<size_t>(i)];
    Glyph& g = font->glyphs_[static_cast<size_t>(i)];
    g.offset = {p.xoff, p.yoff};
    g.size = {p.xoff2 - p.xoff, p.yoff2 - p.yoff};
    // Packed rows count from the band's top, so rowBegin is added before dividing by the full
    // height: y0 10 in a band starting at 256 of 1024 rows gives 266 / 1024.
    g.uvMin = {static_cast<float>(p.x0) / w, static_cast<float>(p.y0 + rowBegin) / h};
    g.uvMax = {static_cast<float>(p.x1) / w, static_cast<float>(p.y1 + rowBegin) / h};
    g.advance = p.xadvance;
  }
  ++atlas.version;
  return font;
}

const Font::Glyph& Font::GlyphOf(char c) const {
  // The cast keeps bytes above 127 from turning negative where char is signed. Each byte of a
  // multi-byte UTF-8 character falls outside the range and shows as its own '?'.
  int i = static_cast<unsigned char>(c) - kFirstChar;
  if (i < 0 || i >= kCharCount) i = '?' - kFirstChar;
  return glyphs_[static_cast<size_t>(i)];
}

float Font::LineWidth(std::string_view line, float fontSize) const {
  float pen = 0;
  for (char c : line) pen += GlyphOf(c).advance;
  return pen * fontSize / bakeSize_;
}

std::vector<std::string> Font::WrapLines(std::string_view text, float fontSize, float width) const {
  std::vector<std::string> lines;
  size_t start = 0;
  // The <= lets a text ending in '\n' yield a last empty line, and an empty text one empty line.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    std::string_view paragraph = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    std::string line;
    size_t word = 0;
    while (word < paragraph.size()) {
      size_t next = paragraph.find(' ', word);
      std::string_view w = paragraph.substr(word, next == std::string_view::npos ? std::string_view::npos : next - word);
      // An empty word from a doubled space still adds its space, but at the start of a line it
      // adds nothing, so leading spaces vanish.
      std::string candidate = line.empty() ? std::string(w) : line + " " + std::string(w);
      // A word that does not fit moves to a new line; a word wider than the
      // whole rect stays on its own line.
      if (!line.empty() && LineWidth(candidate, fontSize) > width) {
        lines.push_back(line);
        line = std::string(w);
      } else {
        line = std::move(candidate);
      }
      word = next == std::string_view::npos ? paragraph.size() : next + 1;
    }
    lines.push_back(line);
    // Must leave before the step below: npos + 1 wraps to 0 and would start the text over.
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

std::vector<PlacedGlyph> Font::Layout(std::string_view text, float fontSize, const Rect& rect,
                                      TextAnchor alignment) const {
  std::vector<PlacedGlyph> out;
  if (fontSize <= 0) return out;
  float k = fontSize / bakeSize_;
  std::vector<std::string> lines = WrapLines(text, fontSize, rect.Width());
  float lineHeight = LineHeight(fontSize);
  // The last line has no gap under it. Two lines of height 90 with a gap of 10 make a block of
  // 170.
  float blockHeight = lineHeight * static_cast<float>(lines.size()) - lineGap_ * k;
  // Relies on the anchors being numbered in rows of three, left to right and top row first: 5
  // gives column 2, row 1, the right edge at middle height.
  int column = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
  float top = row == 0 ? rect.Max().y : row == 1 ? rect.Center().y + blockHeight * 0.5f : rect.min.y + blockHeight;
  for (size_t i = 0; i < lines.size(); ++i) {
    float width = LineWidth(lines[i], fontSize);
    float pen = column == 0 ? rect.min.x : column == 1 ? rect.Center().x - width * 0.5f : rect.Max().x - width;
    float baseline = top - ascent_ * k - lineHeight * static_cast<float>(i);
    for (char c : lines[i]) {
      const Glyph& g = GlyphOf(c);
      // A glyph without a box, such as the space, places nothing but still moves the pen.
      if (g.size.x > 0 && g.size.y > 0) {
        PlacedGlyph p;
        // Glyph offsets run y down and the layout y up, hence the subtraction: offset.y -50 with
        // size.y 50 spans from the baseline to 50 above it at k 1.
        p.min = {pen + g.offset.x * k, baseline - (g.offset.y + g.size.y) * k};
        p.max = {pen + (g.offset.x + g.size.x) * k, baseline - g.offset.y * k};
        p.uvMin = g.uvMin;
        p.uvMax = g.uvMax;
        out.push_back(p);
      }
      pen += g.advance * k;
    }
  }
  return out;
}

}  // namespace engine::ui
