#pragma once

#include <glm/glm.hpp>

namespace engine::ui {

// What a pointer handler learns about the pointer (a finger, or the mouse
// acting as one). Positions are screen pixels, origin bottom-left, y up.
struct PointerEventData {
  int pointerId = 0;
  glm::vec2 position{0};
  // Movement since the previous event of this pointer.
  glm::vec2 delta{0};
  // Where the pointer went down.
  glm::vec2 pressPosition{0};
};

}  // namespace engine::ui
