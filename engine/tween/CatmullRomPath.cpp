#include "engine/tween/CatmullRomPath.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include <glm/geometric.hpp>

namespace engine::tween {

CatmullRomPath::CatmullRomPath(std::vector<glm::vec3> waypoints, int resolution)
    : waypoints_(std::move(waypoints)), resolution_(resolution) {
  assert(!waypoints_.empty() && "a path needs at least one waypoint");
  assert(resolution_ >= 1 && "a path needs at least one sample per segment");
  BuildLengthTable();
}

glm::vec3 CatmullRomPath::Neighbour(std::ptrdiff_t index) const {
  // Beyond each end, mirror the next point in through the end point, so the
  // curve leaves the first waypoint heading straight for the second.
  const std::size_t last = waypoints_.size() - 1;
  if (index < 0) return 2.0f * waypoints_[0] - waypoints_[std::min<std::size_t>(1, last)];
  const auto at = static_cast<std::size_t>(index);
  if (at > last) return 2.0f * waypoints_[last] - waypoints_[last == 0 ? 0 : last - 1];
  return waypoints_[at];
}

glm::vec3 CatmullRomPath::SegmentPoint(std::size_t segment, float u) const {
  const auto i = static_cast<std::ptrdiff_t>(segment);
  const glm::vec3 p0 = Neighbour(i - 1);
  const glm::vec3 p1 = Neighbour(i);
  const glm::vec3 p2 = Neighbour(i + 1);
  const glm::vec3 p3 = Neighbour(i + 2);
  const float u2 = u * u;
  const float u3 = u2 * u;
  return 0.5f * (2.0f * p1 + (p2 - p0) * u + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u2 +
                 (3.0f * p1 - p0 - 3.0f * p2 + p3) * u3);
}

void CatmullRomPath::BuildLengthTable() {
  const std::size_t segments = waypoints_.size() - 1;
  const auto steps = static_cast<std::size_t>(resolution_);
  lengths_.assign(segments * steps + 1, 0.0f);
  glm::vec3 previous = waypoints_[0];
  for (std::size_t s = 0; s < segments; ++s) {
    for (std::size_t k = 1; k <= steps; ++k) {
      const glm::vec3 point = SegmentPoint(s, static_cast<float>(k) / static_cast<float>(steps));
      const std::size_t sample = s * steps + k;
      lengths_[sample] = lengths_[sample - 1] + glm::distance(previous, point);
      previous = point;
    }
  }
}

float CatmullRomPath::DistanceAtWaypoint(std::size_t index) const {
  assert(index < waypoints_.size() && "waypoint index out of range");
  return lengths_[index * static_cast<std::size_t>(resolution_)];
}

glm::vec3 CatmullRomPath::PointAt(float fraction) const {
  if (waypoints_.size() == 1 || !(fraction > 0.0f)) return waypoints_.front();
  if (fraction >= 1.0f || Length() <= 0.0f) return waypoints_.back();
  const float target = fraction * Length();
  // First sample at or past the target distance; the one before it is short.
  const auto upper = std::lower_bound(lengths_.begin(), lengths_.end(), target);
  const auto found = std::max<std::ptrdiff_t>(upper - lengths_.begin(), 1);
  const auto sample = static_cast<std::size_t>(found);
  const float before = lengths_[sample - 1];
  const float span = lengths_[sample] - before;
  const float within = span > 0.0f ? (target - before) / span : 0.0f;
  const auto steps = static_cast<std::size_t>(resolution_);
  const std::size_t segment = (sample - 1) / steps;
  const float step = static_cast<float>((sample - 1) % steps) + within;
  // Map back to the curve's own parameter, so the point lies on the curve
  // and lands exactly on a waypoint at a segment boundary.
  return SegmentPoint(segment, step / static_cast<float>(steps));
}

}  // namespace engine::tween
