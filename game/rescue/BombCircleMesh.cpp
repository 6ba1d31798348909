#include "game/rescue/BombCircleMesh.h"

#include <cmath>
#include <string>

namespace game {
namespace {

// Smooth enough at the circle's full size on a phone's screen.
constexpr int kSegments = 64;
constexpr float kOuter = 0.5f;
// The rim's width, as a share of the radius: thin at full size, still seen
// while the circle is small.
constexpr float kInner = 0.9f;

// A flat band between radii inner and outer (inner 0: a disc, a fan about
// its centre), wound so that it faces up.
engine::Mesh Band(const std::string& name, float inner, float outer) {
  engine::Mesh m;
  m.name = name;
  m.drawsOverSurface = true;
  for (int i = 0; i <= kSegments; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / kSegments;
    const float c = std::cos(a), s = std::sin(a);
    m.vertices.push_back({c * inner, 0, s * inner});
    m.vertices.push_back({c * outer, 0, s * outer});
    m.uvs.push_back({0.5f + c * inner, 0.5f + s * inner});
    m.uvs.push_back({0.5f + c * outer, 0.5f + s * outer});
    m.normals.insert(m.normals.end(), 2, glm::vec3(0, 1, 0));
  }
  for (uint32_t i = 0; i < kSegments; ++i) {
    const uint32_t a = 2 * i;
    m.indices.insert(m.indices.end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
  }
  return m;
}

}  // namespace

std::shared_ptr<const engine::Mesh> BombRingMesh() {
  static const auto mesh = std::make_shared<const engine::Mesh>(Band("BombRing", kOuter * kInner, kOuter));
  return mesh;
}

std::shared_ptr<const engine::Mesh> BombDiscMesh() {
  static const auto mesh = std::make_shared<const engine::Mesh>(Band("BombDisc", 0, kOuter * kInner));
  return mesh;
}

}  // namespace game
