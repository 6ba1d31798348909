/*
 * Records debug lines in one store shared by the whole program. Line is the one place that
 * appends, so Ray, which goes through it, obeys the same switch and size limit.
 */
#include "game/steering/SteeringDebug.h"

namespace game {
namespace {

struct DebugState {
  bool enabled = false;
  std::vector<SteeringDebugLine> lines;
};

DebugState& State() {
  // Built on first use, so it does not depend on the order in which files initialise their
  // statics.
  static DebugState state;
  return state;
}

}  // namespace

bool SteeringDebug::Enabled() { return State().enabled; }

void SteeringDebug::SetEnabled(bool enabled) {
  State().enabled = enabled;
  // Otherwise old lines would reappear when the view is switched on again.
  if (!enabled) State().lines.clear();
}

void SteeringDebug::Line(const glm::vec3& from, const glm::vec3& to, const engine::Color& color, float duration,
                         bool depthTest) {
  DebugState& s = State();
  if (!s.enabled || s.lines.size() >= kMaxLines) return;
  s.lines.push_back({from, to, color, duration, depthTest});
}

void SteeringDebug::Ray(const glm::vec3& from, const glm::vec3& direction, const engine::Color& color) {
  Line(from, from + direction, color);
}

const std::vector<SteeringDebugLine>& SteeringDebug::Lines() { return State().lines; }

void SteeringDebug::Clear() { State().lines.clear(); }

}  // namespace game
