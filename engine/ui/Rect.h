#pragma once

#include <glm/glm.hpp>

namespace engine::ui {

// An axis-aligned rectangle: its bottom-left corner and its size.
struct Rect {
  glm::vec2 min{0};
  glm::vec2 size{0};

  glm::vec2 Max() const { return min + size; }
  glm::vec2 Center() const { return min + size * 0.5f; }
  float Width() const { return size.x; }
  float Height() const { return size.y; }

  // The bottom and left edges belong to the rect, the top and right ones do
  // not, so two rects that share an edge never both hold a point.
  bool Contains(glm::vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x < min.x + size.x && p.y < min.y + size.y; }

  bool operator==(const Rect&) const = default;
};

}  // namespace engine::ui
