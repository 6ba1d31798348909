/*
 * Finds or builds the meshes that scene documents ask for by name. BuiltIn looks first among the
 * process-wide registered meshes, then in the current context's cache, and otherwise has Build
 * generate vertices, normals, uvs and indices from the name. Generated triangles wind
 * counter-clockwise seen from the side their normals face. The results are shared and const, so
 * one mesh can serve many objects.
 */
#include "engine/core/Mesh.h"

#include <cassert>
#include <cmath>
#include <cstdlib>
#include <map>

#include <glm/gtc/constants.hpp>

#include "engine/core/EngineContext.h"

namespace engine {
namespace {

// Corners go counter-clockwise seen from the side n points to; a gets uv (0, 0) and c gets (1, 1).
void AddQuad(Mesh& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 n) {
  // Taken before the corners are added, so the indices fit a mesh that already has vertices: a
  // box's second face starts at 4 and uses 4 to 7.
  auto base = static_cast<uint32_t>(m.vertices.size());
  for (const glm::vec3& v : {a, b, c, d}) {
    m.vertices.push_back(v);
    m.normals.push_back(n);
  }
  m.uvs.insert(m.uvs.end(), {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// h holds half extents. Each face has its own four corners, 24 in all, because the faces meeting
// at a corner need different normals.
Mesh MakeBox(glm::vec3 h) {
  Mesh m;
  AddQuad(m, {-h.x, -h.y, h.z}, {h.x, -h.y, h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}, {0, 0, 1});
  AddQuad(m, {h.x, -h.y, -h.z}, {-h.x, -h.y, -h.z}, {-h.x, h.y, -h.z}, {h.x, h.y, -h.z}, {0, 0, -1});
  AddQuad(m, {h.x, -h.y, h.z}, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, h.y, h.z}, {1, 0, 0});
  AddQuad(m, {-h.x, -h.y, -h.z}, {-h.x, -h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, h.y, -h.z}, {-1, 0, 0});
  AddQuad(m, {-h.x, h.y, h.z}, {h.x, h.y, h.z}, {h.x, h.y, -h.z}, {-h.x, h.y, -h.z}, {0, 1, 0});
  AddQuad(m, {-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, {-h.x, -h.y, h.z}, {0, -1, 0});
  return m;
}

Mesh MakePlane(float width = 10, float depth = 10) {
  Mesh m;
  m.drawsOverSurface = true;
  for (int row = 0; row <= 10; ++row)
    for (int col = 0; col <= 10; ++col) {
      // Column 0 and row 0 lie at the positive ends, so x and z fall as the indices rise. The uvs
      // fall with them, which keeps u growing along +x and v along +z.
      m.vertices.push_back({width * (0.5f - static_cast<float>(col) / 10.0f), 0,
                            depth * (0.5f - static_cast<float>(row) / 10.0f)});
      m.normals.push_back({0, 1, 0});
      m.uvs.push_back({1.0f - col / 10.0f, 1.0f - row / 10.0f});
    }
  for (uint32_t row = 0; row < 10; ++row)
    for (uint32_t col = 0; col < 10; ++col) {
      // Each row has 11 vertices for 10 cells. Row 2, column 3 gives i = 25 and the triangles 25,
      // 36, 26 and 26, 36, 37.
      uint32_t i = row * 11 + col;
      m.indices.insert(m.indices.end(), {i, i + 11, i + 1, i + 1, i + 11, i + 12});
    }
  return m;
}

// A capsule (or a cylinder with flat caps) of radius 0.5 and total height 2.
Mesh MakeRound(bool capsule, int segments = 16, int rings = 8) {
  Mesh m;
  // half is where the straight wall ends: 0.5 plus the 0.5 radius of a capsule's dome, or the full
  // 1 for a cylinder, so both reach y = 1.
  const float r = 0.5f, half = capsule ? 0.5f : 1.0f;
  auto ring = [&](float y, float radius, float ny) {
    // The last vertex repeats the first one's position with u = 1, so the texture does not run
    // backwards across the seam. 16 segments make 17 vertices.
    for (int s = 0; s <= segments; ++s) {
      float a = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
      glm::vec3 dir(std::cos(a), 0, std::sin(a));
      m.vertices.push_back({dir.x * radius, y, dir.z * radius});
      // ny = 0 gives a horizontal normal, as on the wall; ny = 1 or -1 removes the horizontal
      // part, as at the poles.
      m.normals.push_back(glm::normalize(glm::vec3(dir.x * (1 - std::abs(ny)), ny, dir.z * (1 - std::abs(ny)))));
      m.uvs.push_back({static_cast<float>(s) / static_cast<float>(segments), y * 0.5f + 0.5f});
    }
  };
  int rowCount = 0;
  if (capsule) {
    // The lower dome runs from the pole up to its equator and the next loop from the upper equator
    // to the top pole. Both emit an equator ring, at y = -0.5 and 0.5, and the strip joining these
    // two is the straight wall. With 8 rings that makes 18 rows.
    for (int i = 0; i <= rings; ++i, ++rowCount) {
      float t = -glm::half_pi<float>() + glm::half_pi<float>() * static_cast<float>(i) / static_cast<float>(rings);
      ring(-half + r * std::sin(t), r * std::cos(t), std::sin(t));
    }
    for (int i = 0; i <= rings; ++i, ++rowCount) {
      float t = glm::half_pi<float>() * static_cast<float>(i) / static_cast<float>(rings);
      ring(half + r * std::sin(t), r * std::cos(t), std::sin(t));
    }
  } else {
    ring(-half, r, 0);
    ring(half, r, 0);
    rowCount = 2;
  }
  auto stride = static_cast<uint32_t>(segments + 1);
  for (uint32_t row = 0; row + 1 < static_cast<uint32_t>(rowCount); ++row)
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
      // a is on this row and b is the vertex at the same angle one row up.
      uint32_t a = row * stride + s, b = a + stride;
      m.indices.insert(m.indices.end(), {a, b, a + 1, a + 1, b, b + 1});
    }
  if (!capsule) {
    AddQuad(m, {-r, half, r}, {r, half, r}, {r, half, -r}, {-r, half, -r}, {0, 1, 0});
    AddQuad(m, {-r, -half, -r}, {r, -half, -r}, {r, -half, r}, {-r, -half, r}, {0, -1, 0});
  }
  return m;
}

Mesh MakeSphere(int segments = 16, int rings = 12) {
  Mesh m;
  for (int i = 0; i <= rings; ++i) {
    float v = static_cast<float>(i) / static_cast<float>(rings);
    // Latitude from -90 degrees at v = 0 to +90 at v = 1, so rows go from the bottom pole to the
    // top one.
    float phi = glm::pi<float>() * (v - 0.5f);
    for (int s = 0; s <= segments; ++s) {
      float a = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
      glm::vec3 n(std::cos(phi) * std::cos(a), std::sin(phi), std::cos(phi) * std::sin(a));
      // n has length 1, so it serves as the normal and, halved, as a point at radius 0.5.
      m.vertices.push_back(n * 0.5f);
      m.normals.push_back(n);
      m.uvs.push_back({static_cast<float>(s) / static_cast<float>(segments), v});
    }
  }
  auto stride = static_cast<uint32_t>(segments + 1);
  for (uint32_t i = 0; i < static_cast<uint32_t>(rings); ++i)
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
      uint32_t a = i * stride + s, b = a + stride;
      m.indices.insert(m.indices.end(), {a, b, a + 1, a + 1, b, b + 1});
    }
  return m;
}

Mesh MakeQuad() {
  Mesh m;
  AddQuad(m, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 0, 1});
  return m;
}

// "Plane<W>x<D>", e.g. "Plane16x24": the plane grid at that size.
bool ParsePlaneSize(const std::string& name, float& w, float& d) {
  // The shortest valid name, "Plane1x1", has 8 characters. For "Plane16x24" the first number stops
  // at the x with w = 16, and the second must use up the rest, so trailing text is refused. The
  // comparisons at the end also reject NaN.
  if (name.size() < 8 || name.compare(0, 5, "Plane") != 0) return false;
  char* end = nullptr;
  w = std::strtof(name.c_str() + 5, &end);
  if (!end || *end != 'x') return false;
  char* end2 = nullptr;
  d = std::strtof(end + 1, &end2);
  return end2 && *end2 == '\0' && w > 0 && d > 0 && w < 10000 && d < 10000;
}

Mesh Build(const std::string& name) {
  if (name == "Plane") return MakePlane();
  float w, d;
  if (ParsePlaneSize(name, w, d)) return MakePlane(w, d);
  if (name == "Cube") return MakeBox(glm::vec3(0.5f));
  if (name == "Quad") return MakeQuad();
  if (name == "Sphere") return MakeSphere();
  if (name == "Capsule") return MakeRound(true);
  if (name == "Cylinder") return MakeRound(false);
  // An unknown name gives a mesh without vertices, which BuiltIn reports as nullptr and does not
  // cache.
  return {};
}

using MeshMap = std::map<std::string, std::shared_ptr<const Mesh>>;

// Meshes the program registers at start-up, next to its component types:
// program data, the same for every engine context, so they stay
// process-wide.
MeshMap& Registered() {
  static MeshMap registered;
  return registered;
}

// Built-in meshes made so far, per context: made on first use, freed with it.
struct BuiltInMeshes {
  MeshMap made;
};
MeshMap& Made() { return EngineContext::Current().Get<BuiltInMeshes>().made; }

}  // namespace

std::shared_ptr<const Mesh> Mesh::BuiltIn(const std::string& name) {
  // A registered mesh replaces a built-in one of the same name.
  if (auto it = Registered().find(name); it != Registered().end()) return it->second;
  MeshMap& made = Made();
  if (auto it = made.find(name); it != made.end()) return it->second;
  Mesh m = Build(name);
  if (m.vertices.empty()) return nullptr;
  m.name = name;
  auto shared = std::make_shared<const Mesh>(std::move(m));
  made[name] = shared;
  return shared;
}

void Mesh::Register(std::shared_ptr<const Mesh> mesh) {
  assert(mesh && !mesh->name.empty() && "Mesh::Register needs a mesh with the name documents use for it");
  // std::move is only a cast here; the pointer is moved inside the assignment, after mesh->name
  // has been read for the key.
  Registered()[mesh->name] = std::move(mesh);
}

}  // namespace engine
