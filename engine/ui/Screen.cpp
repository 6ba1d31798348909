#include "engine/ui/Screen.h"

#include <cassert>

namespace engine::ui {
namespace {
int gWidth = 540;
int gHeight = 960;
}  // namespace

int Screen::Width() { return gWidth; }
int Screen::Height() { return gHeight; }
glm::vec2 Screen::Size() { return {static_cast<float>(gWidth), static_cast<float>(gHeight)}; }

void Screen::SetSize(int width, int height) {
  assert(width > 0 && height > 0 && "Screen::SetSize takes the drawable size in pixels, both positive");
  gWidth = width;
  gHeight = height;
}

}  // namespace engine::ui
