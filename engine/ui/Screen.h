#pragma once

#include <glm/glm.hpp>

namespace engine::ui {

// The drawable screen, in pixels.
//
// Screen coordinates, everywhere in the UI and in Input, are pixels with the
// origin at the bottom-left corner of the screen and y pointing up. The
// platform layer converts SDL's window coordinates (origin top-left, y down,
// or normalised for touches) into these before it queues pointer events.
//
// The size is portrait 540 x 960 until the platform (or a test) sets it.
class Screen {
 public:
  static int Width();
  static int Height();
  static glm::vec2 Size();
  // Asserts a positive size. Rect layouts follow on their next read.
  static void SetSize(int width, int height);
};

}  // namespace engine::ui
