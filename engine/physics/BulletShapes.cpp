/*
 * Builds Bullet shapes from scaled shape data and triangle meshes from vertex and index lists. The
 * mesh is built first, because a mesh shape refers to its triangles instead of copying them.
 */
#include <string>

#include "engine/core/Log.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine::physics {

std::unique_ptr<btCollisionShape> BuildCollisionShape(const ScaledShape& shape,
                                                      btTriangleMesh* mesh) {
  switch (shape.type) {
    case ShapeType::Box:
      return std::make_unique<btBoxShape>(ToBt(shape.halfExtents));
    case ShapeType::Sphere:
      return std::make_unique<btSphereShape>(shape.radius);
    case ShapeType::Capsule: {
      // Bullet's capsule height is the distance between the cap centres.
      const float height = 2.0f * shape.halfSegment;
      // A half segment of 0.6 with radius 0.3 gives height 1.2 and a capsule 1.8 long. Axes other
      // than 0 and 2 mean Y.
      if (shape.axis == 0) return std::make_unique<btCapsuleShapeX>(shape.radius, height);
      if (shape.axis == 2) return std::make_unique<btCapsuleShapeZ>(shape.radius, height);
      return std::make_unique<btCapsuleShape>(shape.radius, height);
    }
    case ShapeType::Mesh: {
      // The shape does not own the mesh, which must outlive it.
      auto meshShape = std::make_unique<btBvhTriangleMeshShape>(mesh, true);
      meshShape->setLocalScaling(ToBt(shape.meshScale));
      return meshShape;
    }
  }
  return nullptr;
}

std::unique_ptr<btTriangleMesh> BuildTriangleMesh(const ShapeDesc& desc) {
  // 32-bit indices, and vertices stored as three floats.
  auto mesh = std::make_unique<btTriangleMesh>(true, false);
  const size_t vertexCount = desc.vertices.size();
  size_t skipped = 0;
  // Adding to i keeps an empty list from underflowing. Leftover indices are dropped without being
  // counted: 7 make two triangles.
  for (size_t i = 0; i + 2 < desc.indices.size(); i += 3) {
    const uint32_t a = desc.indices[i];
    const uint32_t b = desc.indices[i + 1];
    const uint32_t c = desc.indices[i + 2];
    if (a >= vertexCount || b >= vertexCount || c >= vertexCount) {
      ++skipped;
      continue;
    }
    mesh->addTriangle(ToBt(desc.vertices[a]), ToBt(desc.vertices[b]), ToBt(desc.vertices[c]));
  }
  if (skipped > 0) {
    Log::Warning("Physics: mesh collider skipped " + std::to_string(skipped) +
                 " triangle(s) with an index past its " + std::to_string(vertexCount) +
                 " vertices");
  }
  if (mesh->getNumTriangles() == 0) {
    Log::Error("Physics: mesh collider has no usable triangle; using a small box instead");
    // No box is made here; null tells the caller there is no mesh.
    return nullptr;
  }
  return mesh;
}

}  // namespace engine::physics
