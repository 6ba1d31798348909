#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

// Vertex data of a mesh, shared by every object that shows it.
class Mesh {
 public:
  std::string name;
  std::vector<glm::vec3> vertices;
  std::vector<glm::vec3> normals;
  std::vector<glm::vec2> uvs;
  std::vector<uint32_t> indices;  // triangles
  // Lies flat on another surface (a patch of soil on the ground): drawn
  // pulled a little toward the camera so it wins over the surface under it
  // instead of flickering. Casts shadows as any mesh.
  bool drawsOverSurface = false;

  // The mesh that scene documents call `name`: the one registered under that
  // name, else the engine's built-in mesh of that name, else none.
  //   "Plane": 10 x 10 units on the XZ plane as an 11 x 11 vertex grid;
  //            vertex 0 at (+5, 0, +5), 10 at (-5, 0, +5), 110 at (+5, 0, -5),
  //            120 at (-5, 0, -5). "Plane<W>x<D>" (e.g. "Plane16x24") is the
  //            same grid W wide along x and D deep along z. Planes draw
  //            over the surface they lie on (drawsOverSurface).
  //   "Cube": unit cube centred on the origin.  "Quad": unit square on XY.
  //   "Sphere": radius 0.5.  "Capsule": radius 0.5, height 2, along Y.
  //   "Cylinder": radius 0.5, height 2, along Y.
  static std::shared_ptr<const Mesh> BuiltIn(const std::string& name);

  // Makes mesh known to scene documents by its name, in place of a built-in
  // or earlier mesh of that name; objects that already show the earlier one
  // keep it. Call on the main thread at start-up, before the first document
  // naming it loads.
  static void Register(std::shared_ptr<const Mesh> mesh);
};

}  // namespace engine
