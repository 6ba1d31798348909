#pragma once

// Internal to engine/physics: exact box tests for the colliders kept outside
// Bullet (BulkStatic boxes). All overlap tests are strict: shapes that only
// touch along a face, edge or corner do not overlap, matching the
// "distance < 0" rule used for Bullet's contacts.

#include <cmath>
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

// Inline: a layout takes the bounds of every leaf it places.
inline Aabb OrientedBox::Bounds() const {
  // How far the box reaches along each world axis: |axes| * halfExtents,
  // summed in the order the matrix product sums. std::abs rather than
  // glm::abs, which branches on the sign, and random tilts make those
  // branches a coin toss.
  glm::vec3 extent;
  for (int r = 0; r < 3; ++r) {
    extent[r] = std::abs(axes[0][r]) * halfExtents.x + std::abs(axes[1][r]) * halfExtents.y +
                std::abs(axes[2][r]) * halfExtents.z;
  }
  return {center - extent, center + extent};
}

bool Overlaps(const OrientedBox& a, const OrientedBox& b);
glm::vec3 ClosestPoint(const OrientedBox& box, const glm::vec3& point);
float DistanceSq(const OrientedBox& box, const glm::vec3& point);
// Smallest squared distance between the segment p0-p1 and the box.
float SegmentDistanceSq(const OrientedBox& box, const glm::vec3& p0, const glm::vec3& p1);

// A cast starts in touch with a collider when its start lies between
// kCastInsideSlop inside the surface and kCastTouchSlop outside it (metres);
// deeper in, it starts inside.
inline constexpr float kCastInsideSlop = 5e-4f;
inline constexpr float kCastTouchSlop = 1e-4f;
// A touching cast moves into the surface when its direction's component
// against the outward normal is below -kCastParallel; anything else slides
// along the surface or leaves it.
inline constexpr float kCastParallel = 1e-4f;

struct BoxCastHit {
  float distance = 0.0f;
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
};

// A ray (unit direction) against the box, up to maxDistance. A ray that
// starts inside the box does not hit it.
std::optional<BoxCastHit> RayCast(const OrientedBox& box, const glm::vec3& origin,
                                  const glm::vec3& direction, float maxDistance);
// A sphere swept along a unit direction. A sphere that starts overlapping the
// box by more than kCastInsideSlop does not hit it; one that starts in touch
// with it hits at 0 when it moves into the box, and not at all when it moves
// along the surface or away from it.
std::optional<BoxCastHit> SphereCast(const OrientedBox& box, const glm::vec3& origin, float radius,
                                     const glm::vec3& direction, float maxDistance);
// SphereCast for a box whose axes are the world's (the identity), as an
// unrotated ground, wall or pillar is: the same answer, without the turns
// into the box's frame and back.
std::optional<BoxCastHit> SphereCastAligned(const OrientedBox& box, const glm::vec3& origin, float radius,
                                            const glm::vec3& direction, float maxDistance);

}  // namespace engine::physics
