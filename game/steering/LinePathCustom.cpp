/*
 * Converts between world positions and distance along a polyline by means of a table of running
 * lengths. CalcDistances fills the table, and the constructor, RemoveNode and ReversePath rerun
 * it, while direct writes to nodes do not. GetParam finds the nearest segment and adds the
 * distance along it to the table entry of its first node; GetPosition searches the same table to
 * get back to a point.
 */
#include "game/steering/LinePathCustom.h"

#include <algorithm>
#include <cassert>

#include "game/steering/MovementAIRigidbodyCustom.h"
#include "game/steering/SteeringDebug.h"

namespace game {

LinePathCustom::LinePathCustom(std::vector<glm::vec3> pathNodes) : nodes(std::move(pathNodes)) { CalcDistances(); }

void LinePathCustom::CalcDistances() {
  distances.assign(nodes.size(), 0.0f);
  // Nodes at x = 0, 3 and 7 give distances 0, 3, 7. Writing i + 1 < size keeps an empty list from
  // wrapping the unsigned size.
  for (size_t i = 0; i + 1 < nodes.size(); ++i)
    distances[i + 1] = distances[i] + glm::distance(nodes[i], nodes[i + 1]);
  maxDist = distances.empty() ? 0 : distances.back();
}

float LinePathCustom::DistToSegment(const glm::vec3& p, const glm::vec3& v, const glm::vec3& w) {
  const glm::vec3 seg = w - v;
  const float squared = glm::dot(seg, seg);
  // Coincident nodes would make t below 0 / 0, a NaN.
  if (squared == 0) return glm::distance(p, v);
  const float t = glm::dot(p - v, seg) / squared;
  if (t < 0) return glm::distance(p, v);
  if (t > 1) return glm::distance(p, w);
  return glm::distance(p, v + seg * t);
}

int LinePathCustom::GetClosestSegment(const glm::vec3& position) const {
  assert(nodes.size() >= 2 && "LinePathCustom: segment queries need at least two nodes");
  float best = DistToSegment(position, nodes[0], nodes[1]);
  int result = 0;
  for (size_t i = 1; i + 1 < nodes.size(); ++i) {
    const float d = DistToSegment(position, nodes[i], nodes[i + 1]);
    // <=: a unit exactly on an inner node belongs to the segment starting there.
    if (d <= best) {
      best = d;
      result = static_cast<int>(i);
    }
  }
  return result;
}

float LinePathCustom::GetParamForSegment(const glm::vec3& p, const glm::vec3& v, const glm::vec3& w,
                                         const MovementAIRigidbodyCustom& rb) {
  glm::vec3 seg = w - v;
  // A walking unit measures how far along it is in the horizontal plane, but
  // scales the full length of the (possibly sloped) segment.
  if (!rb.canFly) seg.y = 0;
  const float squared = glm::dot(seg, seg);
  // A walking unit also gets here on a vertical segment, and counts as being at its start.
  if (squared == 0) return 0;
  const float t = std::clamp(glm::dot(p - v, seg) / squared, 0.0f, 1.0f);
  return t * glm::distance(v, w);
}

float LinePathCustom::GetParam(const glm::vec3& position, const MovementAIRigidbodyCustom& rb) const {
  const int i = GetClosestSegment(position);
  const auto at = static_cast<size_t>(i);
  return distances[at] + GetParamForSegment(position, nodes[at], nodes[at + 1], rb);
}

glm::vec3 LinePathCustom::GetPosition(float param, bool pathLoop) const {
  assert(nodes.size() >= 2 && distances.size() == nodes.size() &&
         "LinePathCustom: GetPosition needs two nodes and CalcDistances after editing them");
  if (param < 0) {
    // param is negative here: -1 on a loop of length 7 becomes 6.
    param = pathLoop ? maxDist + param : 0;
  } else if (param > maxDist) {
    param = pathLoop ? param - maxDist : maxDist;
  }
  const int length = Length();
  const auto above = std::upper_bound(distances.begin(), distances.end(), param);
  // i is the first node strictly beyond param, so the segment starts at i - 1. With distances 0,
  // 3, 7, param 5 gives i = 2, s = 1 and t = 0.5; param 7 gives i = 3, held to s = 1.
  const int i = static_cast<int>(above - distances.begin());
  // More than one lap out of range is not wrapped again: it lands before
  // node 0 and clamps there.
  const int s = i > length - 2 ? length - 2 : std::max(i - 1, 0);
  const auto at = static_cast<size_t>(s);
  const float segment = glm::distance(nodes[at], nodes[at + 1]);
  const float t = segment > 0 ? std::clamp((param - distances[at]) / segment, 0.0f, 1.0f) : 0.0f;
  return nodes[at] + (nodes[at + 1] - nodes[at]) * t;
}

// i must name an existing node, and segment queries afterwards still need two.
void LinePathCustom::RemoveNode(int i) {
  nodes.erase(nodes.begin() + i);
  CalcDistances();
}

void LinePathCustom::ReversePath() {
  std::reverse(nodes.begin(), nodes.end());
  CalcDistances();
}

void LinePathCustom::Draw() const {
  if (!SteeringDebug::Enabled()) return;
  for (size_t i = 0; i + 1 < nodes.size(); ++i) SteeringDebug::Line(nodes[i], nodes[i + 1], {0, 1, 1, 1}, 0, false);
}

}  // namespace game
