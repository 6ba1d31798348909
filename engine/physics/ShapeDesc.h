#pragma once

#include <cstdint>
#include <span>

#include <glm/glm.hpp>

namespace engine::physics {

enum class ShapeType : uint8_t { Box, Sphere, Capsule, Mesh };

// The collider of a body, in the body's local space and before the body's
// scale is applied. The body's scale (BodyDesc::scale) acts like an object's
// lossy scale: a box's half extents scale per axis; a sphere's radius by the
// largest axis; a capsule's height by its own axis and its radius by the
// larger of the two others; a mesh's vertices per axis; `center` per axis.
struct ShapeDesc {
  ShapeType type = ShapeType::Box;
  glm::vec3 halfExtents{0.5f};  // Box
  float radius = 0.5f;          // Sphere, Capsule
  float height = 2.0f;          // Capsule: full height, both caps included
  int axis = 1;                 // Capsule: 0 = x, 1 = y, 2 = z
  glm::vec3 center{0.0f};       // offset of the collider from the body's origin
  // Mesh (static bodies only): a triangle list, three indices per triangle.
  // Read during PhysicsWorld::Create only; the caller keeps ownership.
  std::span<const glm::vec3> vertices;
  std::span<const uint32_t> indices;

  static ShapeDesc Box(const glm::vec3& halfExtents, const glm::vec3& center = glm::vec3(0.0f)) {
    ShapeDesc d;
    d.type = ShapeType::Box;
    d.halfExtents = halfExtents;
    d.center = center;
    return d;
  }
  static ShapeDesc Sphere(float radius, const glm::vec3& center = glm::vec3(0.0f)) {
    ShapeDesc d;
    d.type = ShapeType::Sphere;
    d.radius = radius;
    d.center = center;
    return d;
  }
  static ShapeDesc Capsule(float radius, float height, int axis = 1,
                           const glm::vec3& center = glm::vec3(0.0f)) {
    ShapeDesc d;
    d.type = ShapeType::Capsule;
    d.radius = radius;
    d.height = height;
    d.axis = axis;
    d.center = center;
    return d;
  }
  static ShapeDesc Mesh(std::span<const glm::vec3> vertices, std::span<const uint32_t> indices) {
    ShapeDesc d;
    d.type = ShapeType::Mesh;
    d.vertices = vertices;
    d.indices = indices;
    return d;
  }
};

}  // namespace engine::physics
