#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/Input.h"

namespace engine::platform {

// A finger as SDL reports it: which device and finger, and where, normalised
// to the window (0,0 top-left, 1,1 bottom-right; not clamped).
struct FingerSample {
  int64_t touchId = 0;
  int64_t fingerId = 0;
  glm::vec2 normalized{0};
};

// Turns SDL's fingers into the UI's pointers: small ids (the lowest free one
// for each new finger, so the first finger is 0), and screen pixels with the
// origin bottom-left. The mouse arrives here as a finger too (SDL's
// mouse-to-touch hint), which makes mouse and touch one input path.
class PointerMapper {
 public:
  std::optional<ui::PointerEvent> Down(const FingerSample& f, glm::ivec2 drawable);
  std::optional<ui::PointerEvent> Move(const FingerSample& f, glm::ivec2 drawable);
  std::optional<ui::PointerEvent> Up(const FingerSample& f, glm::ivec2 drawable);
  // Cancels every finger down, e.g. when the app goes to the background.
  std::vector<ui::PointerEvent> CancelAll();
  size_t FingersDown() const { return fingers_.size(); }

  static glm::vec2 ToScreen(glm::vec2 normalized, glm::ivec2 drawable);

 private:
  struct Finger {
    int64_t touchId;
    int64_t fingerId;
    int pointerId;
    glm::vec2 last;
  };
  Finger* Find(const FingerSample& f);

  std::vector<Finger> fingers_;
};

}  // namespace engine::platform
