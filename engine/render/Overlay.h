#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace engine::render {

// One corner of a screen-space quad of the overlay (the UI). Positions are
// screen pixels, origin bottom-left. The fragment's alpha is the atlas texel
// times the colour's alpha, cut to a rounded rectangle when radius > 0.
struct OverlayVertex {
  glm::vec2 position{0};
  glm::vec2 uv{0};
  uint32_t color = 0xffffffffu;  // RGBA8, R in the lowest byte
  // Where this corner lies relative to the rect's centre and the rect's half
  // size, both in pixels; only used for rounded corners.
  glm::vec2 local{0};
  glm::vec2 halfSize{0};
  float radius = 0;
};

// A single-channel coverage atlas (glyphs and sprites) the overlay samples.
// Row r of coverage is texture row r, at v = (r + 0.5) / height; version
// changes whenever pixels do.
struct OverlayAtlas {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> coverage;
  uint64_t version = 0;
  // A texel that is fully covered: plain rects sample it.
  glm::vec2 solidUv{0};
};

// The frame's overlay: quads of four vertices each, drawn in order.
struct Overlay {
  std::vector<OverlayVertex> vertices;
  const OverlayAtlas* atlas = nullptr;
  void Clear() { vertices.clear(); }
};

inline uint32_t PackRgba8(float r, float g, float b, float a) {
  auto c = [](float v) { return static_cast<uint32_t>((v <= 0 ? 0 : v >= 1 ? 1 : v) * 255.0f + 0.5f); };
  return c(r) | (c(g) << 8) | (c(b) << 16) | (c(a) << 24);
}

}  // namespace engine::render
