#pragma once

// Internal to engine/physics: exact box tests for the colliders kept outside
// Bullet (BulkStatic boxes). All overlap tests are strict: shapes that only
// touch along a face, edge or corner do not overlap, matching the
// "distance < 0" rule used for Bullet's contacts.

#include <optional>

#include <glm/glm.hpp>

#include "engine/physics/Aabb.h"

namespace engine::physics {

struct OrientedBox {
  glm::vec3 center{0.0f};
  glm::mat3 axes{1.0f};  // columns: the box's local x, y, z axes in world space (orthonormal)
  glm::vec3 halfExtents{0.5f};

  Aabb Bounds() const;
  glm::vec3 ToLocal(const glm::vec3& worldPoint) const;
  glm::vec3 DirectionToLocal(const glm::vec3& worldDirection) const;
};

bool Overlaps(const OrientedBox& a, const OrientedBox& b);
glm::vec3 ClosestPoint(const OrientedBox& box, const glm::vec3& point);
float DistanceSq(const OrientedBox& box, const glm::vec3& point);
// Smallest squared distance between the segment p0-p1 and the box.
float SegmentDistanceSq(const OrientedBox& box, const glm::vec3& p0, const glm::vec3& p1);

struct BoxCastHit {
  float distance = 0.0f;
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
};

// A ray (unit direction) against the box, up to maxDistance. A ray that
// starts inside the box does not hit it.
std::optional<BoxCastHit> RayCast(const OrientedBox& box, const glm::vec3& origin,
                                  const glm::vec3& direction, float maxDistance);
// A sphere swept along a unit direction. A sphere that already overlaps the
// box at its start does not hit it; one that just touches it hits at 0.
std::optional<BoxCastHit> SphereCast(const OrientedBox& box, const glm::vec3& origin, float radius,
                                     const glm::vec3& direction, float maxDistance);

}  // namespace engine::physics
