/*
 * Keeps the drawable size for the current engine context, 540 by 960 until SetSize replaces it.
 */
#include "engine/ui/Screen.h"

#include <cassert>

#include "engine/core/EngineContext.h"

namespace engine::ui {
namespace {
struct ScreenSize {
  int width = 540;
  int height = 960;
};
ScreenSize& S() { return EngineContext::Current().Get<ScreenSize>(); }
}  // namespace

int Screen::Width() { return S().width; }
int Screen::Height() { return S().height; }
glm::vec2 Screen::Size() { return {static_cast<float>(S().width), static_cast<float>(S().height)}; }

void Screen::SetSize(int width, int height) {
  assert(width > 0 && height > 0 && "Screen::SetSize takes the drawable size in pixels, both positive");
  // RectTransform::EnsureLayout compares this size with its cached one, so a root canvas lays
  // itself out again on its next read.
  S() = {width, height};
}

}  // namespace engine::ui
