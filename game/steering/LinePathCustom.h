#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Fields.h"

namespace game {

class MovementAIRigidbodyCustom;

// A polyline of nodes and the mapping between world positions and path
// parameters (distance along the path from node 0, measured in 3D).
// distances and maxDist are derived: after writing nodes, call
// CalcDistances. Segment operations need at least two nodes (asserted).
class LinePathCustom {
 public:
  std::vector<glm::vec3> nodes;
  float maxDist = 0;               // total length: distances of the last node
  std::vector<float> distances;    // length of the polyline from node 0 to node i

  static void Reflect(engine::FieldBuilder<LinePathCustom>& f) { f.Field("nodes", &LinePathCustom::nodes); }

  LinePathCustom() = default;
  explicit LinePathCustom(std::vector<glm::vec3> pathNodes);

  glm::vec3& operator[](int i) { return nodes[static_cast<size_t>(i)]; }
  const glm::vec3& operator[](int i) const { return nodes[static_cast<size_t>(i)]; }
  int Length() const { return static_cast<int>(nodes.size()); }
  const glm::vec3& EndNode() const { return nodes.back(); }

  void CalcDistances();

  // Path parameter of the point of the path nearest to position. The
  // follower's mover says whether heights count (only a flying unit's do
  // when measuring along a segment).
  float GetParam(const glm::vec3& position, const MovementAIRigidbodyCustom& rb) const;
  // Index i of the segment from node i to i + 1 nearest to position; on a
  // tie the later segment wins.
  int GetClosestSegment(const glm::vec3& position) const;
  // The point at a path parameter. Out of range it wraps once when looping
  // (then clamps), else clamps to the ends.
  glm::vec3 GetPosition(float param, bool pathLoop = false) const;

  void RemoveNode(int i);
  void ReversePath();
  // Cyan lines between consecutive nodes, in the steering debug view.
  void Draw() const;

 private:
  static float DistToSegment(const glm::vec3& p, const glm::vec3& v, const glm::vec3& w);
  static float GetParamForSegment(const glm::vec3& p, const glm::vec3& v, const glm::vec3& w,
                                  const MovementAIRigidbodyCustom& rb);
};

}  // namespace game
