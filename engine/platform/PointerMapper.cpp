/*
 * Tracks the fingers that are down and translates their samples into pointer events. Down
 * registers a finger under a free pointer id, Move and Up look it up by touch and finger id, and
 * samples of unknown fingers give no event. The pointer from Find points into fingers_, so adding
 * or erasing a finger may invalidate it.
 */
#include "engine/platform/PointerMapper.h"

#include <algorithm>

namespace engine::platform {

// In an 800 by 600 drawable, (0.25, 0.25) becomes (200, 450).
glm::vec2 PointerMapper::ToScreen(glm::vec2 normalized, glm::ivec2 drawable) {
  glm::vec2 size(drawable);
  return {normalized.x * size.x, (1.0f - normalized.y) * size.y};
}

PointerMapper::Finger* PointerMapper::Find(const FingerSample& f) {
  auto it = std::find_if(fingers_.begin(), fingers_.end(),
                         [&](const Finger& g) { return g.touchId == f.touchId && g.fingerId == f.fingerId; });
  return it == fingers_.end() ? nullptr : &*it;
}

std::optional<ui::PointerEvent> PointerMapper::Down(const FingerSample& f, glm::ivec2 drawable) {
  if (Find(f)) return std::nullopt;  // a repeated down of a finger already down
  // With ids 0 and 2 taken, the new finger gets 1.
  int id = 0;
  while (std::any_of(fingers_.begin(), fingers_.end(), [id](const Finger& g) { return g.pointerId == id; })) ++id;
  glm::vec2 p = ToScreen(f.normalized, drawable);
  fingers_.push_back({f.touchId, f.fingerId, id, p});
  return ui::PointerEvent{id, ui::PointerPhase::Down, p};
}

std::optional<ui::PointerEvent> PointerMapper::Move(const FingerSample& f, glm::ivec2 drawable) {
  Finger* g = Find(f);
  if (!g) return std::nullopt;
  glm::vec2 p = ToScreen(f.normalized, drawable);
  if (p == g->last) return std::nullopt;
  g->last = p;
  return ui::PointerEvent{g->pointerId, ui::PointerPhase::Move, p};
}

std::optional<ui::PointerEvent> PointerMapper::Up(const FingerSample& f, glm::ivec2 drawable) {
  Finger* g = Find(f);
  if (!g) return std::nullopt;
  // The event is built before the erase, which destroys or overwrites what g points to.
  ui::PointerEvent e{g->pointerId, ui::PointerPhase::Up, ToScreen(f.normalized, drawable)};
  fingers_.erase(fingers_.begin() + (g - fingers_.data()));
  return e;
}

std::vector<ui::PointerEvent> PointerMapper::CancelAll() {
  std::vector<ui::PointerEvent> out;
  // No sample comes with a cancel, so the last known position is reported.
  for (const Finger& g : fingers_) out.push_back({g.pointerId, ui::PointerPhase::Cancel, g.last});
  fingers_.clear();
  return out;
}

}  // namespace engine::platform
