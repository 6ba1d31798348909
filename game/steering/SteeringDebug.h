#pragma once

#include <cstddef>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Color.h"

namespace game {

// One line of the steering debug view, in world space.
struct SteeringDebugLine {
  glm::vec3 from{0};
  glm::vec3 to{0};
  engine::Color color;
  float duration = 0;  // seconds it stays on screen; 0 for one frame
  bool depthTest = true;
};

// The steering debug view: the rays and lines the behaviours would draw to
// show what they see (casts, velocities, paths). Off by default, and while it
// is off nothing is recorded, so play never pays for it. A debug overlay
// turns it on, draws Lines() each frame and then calls Clear().
class SteeringDebug {
 public:
  static bool Enabled();
  static void SetEnabled(bool enabled);

  static void Line(const glm::vec3& from, const glm::vec3& to, const engine::Color& color, float duration = 0,
                   bool depthTest = true);
  static void Ray(const glm::vec3& from, const glm::vec3& direction, const engine::Color& color);

  static const std::vector<SteeringDebugLine>& Lines();
  static void Clear();

  // Lines past this many since the last Clear are dropped, so a view that
  // forgets to drain the list cannot grow it without end.
  static constexpr size_t kMaxLines = 1 << 14;
};

}  // namespace game
