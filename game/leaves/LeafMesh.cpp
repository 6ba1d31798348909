/*
 * Builds a folded leaf blade on the first call and shares that one immutable mesh afterwards.
 * LeafMesh has AddHalf append the left and right halves in turn; they repeat the midrib vertices
 * instead of sharing them, so each side keeps its flat normal and the fold stays sharp.
 */
#include "game/leaves/LeafMesh.h"

#include <cmath>

namespace game {
namespace {

constexpr int kSegments = 4;
constexpr float kHalfLength = 1.1f;
constexpr float kHalfWidth = 0.72f;
constexpr float kRibHeight = 0.1f;

// One half of the blade (side -1 left, +1 right): a strip between the
// midrib and the edge, flat, with its own normal.
void AddHalf(engine::Mesh& m, float side) {
  auto base = static_cast<uint32_t>(m.vertices.size());
  glm::vec3 normal = glm::normalize(glm::vec3(side * kRibHeight, kHalfWidth * 0.8f, 0));
  for (int i = 0; i <= kSegments; ++i) {
    float t = static_cast<float>(i) / kSegments;
    float z = -kHalfLength + 2 * kHalfLength * t;
    float w = kHalfWidth * std::pow(std::sin(3.14159265f * t), 0.75f);
    m.vertices.push_back({0, kRibHeight, z});
    m.vertices.push_back({side * w, 0, z});
    m.normals.push_back(normal);
    m.normals.push_back(normal);
    m.uvs.push_back({0.5f, t});
    m.uvs.push_back({0.5f + side * 0.5f, t});
  }
  for (uint32_t i = 0; i < kSegments; ++i) {
    // Each row is a pair, midrib vertex then edge vertex, so row i starts at base + 2 * i; in the
    // second half base is 10 and row 1 starts at 12.
    uint32_t a = base + 2 * i;
    m.indices.insert(m.indices.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
  }
}

}  // namespace

std::shared_ptr<const engine::Mesh> LeafMesh() {
  static const std::shared_ptr<const engine::Mesh> shape = [] {
    engine::Mesh m;
    m.name = "Leaf";
    AddHalf(m, -1);
    AddHalf(m, 1);
    return std::make_shared<const engine::Mesh>(std::move(m));
  }();
  return shape;
}

}  // namespace game
