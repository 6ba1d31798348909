#pragma once

// Internal to engine/physics: a collider with the body's scale applied, and
// the same collider placed in the world for the tests done outside Bullet
// (BulkStatic overlaps, explosion points).

#include <algorithm>
#include <cmath>
#include <optional>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/Aabb.h"
#include "engine/physics/OrientedBox.h"
#include "engine/physics/ShapeDesc.h"

namespace engine::physics {

struct ScaledShape {
  ShapeType type = ShapeType::Box;
  glm::vec3 halfExtents{0.5f};  // Box
  float radius = 0.5f;          // Sphere, Capsule
  float halfSegment = 0.0f;     // Capsule: half the distance between the cap centres
  int axis = 1;                 // Capsule
  glm::vec3 center{0.0f};       // offset from the body's origin, in body axes
  glm::vec3 meshScale{1.0f};    // Mesh
};

ScaledShape ScaleShape(const ShapeDesc& desc, const glm::vec3& scale);

// A box, sphere or capsule in world space. A sphere is a capsule whose two
// cap centres coincide.
// The round shapes' fields come first: a cast grid's entry keeps them in
// the same cache line as its bounds (the crowd's neighbours a cast tests
// are balls), the box after.
struct WorldShape {
  ShapeType type = ShapeType::Box;
  float radius = 0.0f;
  glm::vec3 p0{0.0f};
  glm::vec3 p1{0.0f};
  OrientedBox box;  // Box
};

// colliderCentre is the world position of the collider's centre.
WorldShape PlaceShape(const ScaledShape& shape, const glm::vec3& colliderCentre, const glm::quat& rotation);
// The same from the collider's axes (columns: its local x, y, z in world
// space), as a rigid body's basis gives them.
WorldShape PlaceShape(const ScaledShape& shape, const glm::vec3& colliderCentre, const glm::mat3& axes);
OrientedBox PlaceBox(const ScaledShape& shape, const glm::vec3& colliderCentre, const glm::quat& rotation);
Aabb Bounds(const WorldShape& shape);
// Strict overlap of a placed collider with a box (meshes never overlap).
bool Touches(const WorldShape& shape, const OrientedBox& box);
// A sphere of `radius` (0 for a ray) swept from `origin` along the unit
// `direction` for up to maxDistance against a placed box, sphere or capsule
// (meshes are never hit). The start rule is the box cast's: starting inside
// by more than kCastInsideSlop ignores the collider; starting in touch hits
// at 0 only when moving into it. The hit's point lies on the collider's
// surface and its normal is the surface's outward normal there.
std::optional<BoxCastHit> SweepSphere(const WorldShape& shape, const glm::vec3& origin, float radius,
                                      const glm::vec3& direction, float maxDistance);
// Whether a sweep of a sphere from `origin` along the unit `direction`
// certainly misses a ball (a sphere, or a capsule whose cap centres
// coincide) at `centre`, `reach` being the two radii summed: it heads away,
// starts inside, or passes by: SweepBall's first question.
inline bool BallSweepMisses(const glm::vec3& centre, float reach, const glm::vec3& origin, const glm::vec3& direction) {
  const glm::vec3 m = origin - centre;
  // Heading away from the centre: outside, the entry test fails; touching,
  // the move does not go into the ball; inside, nothing counts anyway.
  const float b = glm::dot(m, direction);
  if (b > 0.0f) return true;
  // The start's bands compared squared: no root for the caster's own body
  // or the neighbours passed by.
  const float startSq = glm::dot(m, m);
  const float inner = std::max(0.0f, reach - kCastInsideSlop);
  if (startSq < inner * inner) return true;
  const float outer = reach + kCastTouchSlop;
  return startSq > outer * outer && b * b - (startSq - reach * reach) < 0.0f;
}
// SweepSphere for a ball at `c` (a sphere, or a capsule whose cap centres
// coincide): no cylinder and one cap, so the same answer from a fraction of
// the work. Inline, so that a cast's many neighbours it passes by cost the
// test above and nothing more, and the ones it may hit do not work out the
// start's distance twice.
inline std::optional<BoxCastHit> SweepBall(const glm::vec3& c, float ballRadius, const glm::vec3& origin, float radius,
                                           const glm::vec3& direction, float maxDistance) {
  const float reach = ballRadius + radius;
  if (BallSweepMisses(c, reach, origin, direction)) return std::nullopt;
  const glm::vec3 m = origin - c;
  const float b = glm::dot(m, direction);
  const float startSq = glm::dot(m, m);
  float t = 0.0f;
  const float outer = reach + kCastTouchSlop;
  if (startSq > outer * outer) t = std::max(0.0f, -b - std::sqrt(b * b - (startSq - reach * reach)));
  if (t > maxDistance) return std::nullopt;
  const glm::vec3 away = origin + direction * t - c;
  const float len = glm::length(away);
  if (len <= 1e-6f) return std::nullopt;  // a ray starting on a zero-size sphere
  const glm::vec3 n = away / len;
  // Touching at the start: only a move into the collider is stopped by it.
  if (t == 0.0f && glm::dot(direction, n) >= -kCastParallel) return std::nullopt;
  return BoxCastHit{t, c + n * ballRadius, n};
}

// The point of the collider closest to `point`; `inside` tells whether the
// point lies inside the collider.
glm::vec3 ClosestPoint(const WorldShape& shape, const glm::vec3& point, bool& inside);

}  // namespace engine::physics
