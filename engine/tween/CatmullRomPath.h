#pragma once

#include <cstddef>
#include <vector>

#include <glm/vec3.hpp>

namespace engine::tween {

// A Catmull-Rom curve through every waypoint, in full 3D, walked at (nearly)
// constant speed. The speed is evened out with a table of `resolution`
// samples per segment: distance along the curve is measured on the chords
// between samples. The curve passes exactly through each waypoint; its end
// tangents are taken from mirrored points beyond the first and last one.
class CatmullRomPath {
 public:
  // waypoints: at least one; resolution: samples per segment, at least 1.
  CatmullRomPath(std::vector<glm::vec3> waypoints, int resolution);

  // The point at the share `fraction` of the curve's length; fraction is
  // clamped to [0, 1]. 0 is the first waypoint and 1 the last, exactly.
  glm::vec3 PointAt(float fraction) const;

  // Length of the curve as measured by the sample table.
  float Length() const { return lengths_.back(); }
  // Distance along the curve at which it passes waypoint `index`.
  float DistanceAtWaypoint(std::size_t index) const;
  const std::vector<glm::vec3>& Waypoints() const { return waypoints_; }

 private:
  // The point on segment `segment` (from waypoint segment to segment + 1) at
  // local parameter u in [0, 1].
  glm::vec3 SegmentPoint(std::size_t segment, float u) const;
  glm::vec3 Neighbour(std::ptrdiff_t index) const;
  void BuildLengthTable();

  std::vector<glm::vec3> waypoints_;
  int resolution_;
  // Cumulative chord length at every sample, segment * resolution_ + step.
  std::vector<float> lengths_;
};

}  // namespace engine::tween
