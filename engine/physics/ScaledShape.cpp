/*
 * Sizes a collider shape by its object's scale, places it in the world, and answers geometric
 * queries on the result: bounds, overlap with a box, a swept sphere and the closest point.
 * ScaleShape comes first, PlaceShape turns its output into a WorldShape, and the queries read only
 * that. Spheres and capsules share one form, a segment p0 to p1 with a radius, where a sphere has
 * both ends equal. A mesh carries only its scale through here: Touches and SweepSphere report
 * nothing for it.
 */
#include "engine/physics/ScaledShape.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine::physics {
namespace {

glm::vec3 ClosestOnSegment(const glm::vec3& a, const glm::vec3& b, const glm::vec3& p) {
  const glm::vec3 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  // Equal ends would divide by zero below; this also lets a sphere pass through as a segment of no
  // length.
  if (len2 <= 0.0f) return a;
  const float t = std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
  return a + ab * t;
}

// Smallest t >= 0 with |o + d t - c|^2 = r^2, for a unit d and o outside.
std::optional<float> EntryIntoSphere(const glm::vec3& o, const glm::vec3& d, const glm::vec3& c, float r) {
  const glm::vec3 m = o - c;
  // b is negative while the ray approaches the centre. From 5 away, heading straight at a sphere
  // of radius 2: b = -5, disc = 25 - 21 = 4, so entry is at 5 - 2 = 3.
  const float b = glm::dot(m, d);
  const float disc = b * b - (glm::dot(m, m) - r * r);
  if (b > 0.0f || disc < 0.0f) return std::nullopt;
  return std::max(0.0f, -b - std::sqrt(disc));
}

// Entry of the ray into the side of the capsule's cylinder (caps excluded).
std::optional<float> EntryIntoCylinder(const glm::vec3& o, const glm::vec3& d, const glm::vec3& p0, const glm::vec3& p1,
                                       float r) {
  const glm::vec3 axis = p1 - p0;
  const float len = glm::length(axis);
  if (len <= 1e-6f) return std::nullopt;
  const glm::vec3 a = axis / len;
  const glm::vec3 m = o - p0;
  // Dropping the parts along the axis leaves a ray against a circle. dPerp is no longer of unit
  // length, so qa stays in the quadratic: with mPerp 5 long, dPerp 0.6 straight inward and r = 2,
  // t = (3 - 1.2) / 0.36 = 5.
  const glm::vec3 mPerp = m - a * glm::dot(m, a);
  const glm::vec3 dPerp = d - a * glm::dot(d, a);
  const float qa = glm::dot(dPerp, dPerp);
  if (qa <= 1e-12f) return std::nullopt;  // along the axis: only the caps can be hit
  const float qb = glm::dot(mPerp, dPerp);
  const float disc = qb * qb - qa * (glm::dot(mPerp, mPerp) - r * r);
  if (qb > 0.0f || disc < 0.0f) return std::nullopt;
  const float t = std::max(0.0f, (-qb - std::sqrt(disc)) / qa);
  // t was found on an endless cylinder; an entry beyond either end is left to the caps.
  const float along = glm::dot(m + d * t, a);
  if (along < 0.0f || along > len) return std::nullopt;
  return t;
}

// A sphere against a sphere or capsule: a point against the capsule grown by
// the sphere's radius.
std::optional<BoxCastHit> SweepRound(const WorldShape& shape, const glm::vec3& origin, float radius,
                                     const glm::vec3& direction, float maxDistance) {
  if (shape.p0 == shape.p1) return SweepBall(shape.p0, shape.radius, origin, radius, direction, maxDistance);
  const float reach = shape.radius + radius;
  const glm::vec3 startAxis = ClosestOnSegment(shape.p0, shape.p1, origin);
  const float startDistance = glm::distance(origin, startAxis);
  // Starting deeper than the slop is no hit at all, while a start within the slop of the surface
  // counts as a hit at distance 0. The entry functions are thus called only from outside.
  if (startDistance < reach - kCastInsideSlop) return std::nullopt;
  std::optional<float> t;
  if (startDistance <= reach + kCastTouchSlop) {
    t = 0.0f;
  } else {
    t = EntryIntoCylinder(origin, direction, shape.p0, shape.p1, reach);
    // Whole spheres can stand for the caps: their inner halves lie within the capsule, so the
    // earliest of the three entries is the capsule's own.
    for (const glm::vec3& cap : {shape.p0, shape.p1}) {
      const auto capT = EntryIntoSphere(origin, direction, cap, reach);
      if (capT && (!t || *capT < *t)) t = capT;
    }
  }
  if (!t || *t > maxDistance) return std::nullopt;
  const glm::vec3 centre = origin + direction * *t;
  // The sweep ran against the grown capsule, but the reported point lies on the real one. With
  // radii 1 and 0.5 the centre stops 1.5 from the axis and the point is 1 from it.
  const glm::vec3 axisPoint = ClosestOnSegment(shape.p0, shape.p1, centre);
  const glm::vec3 away = centre - axisPoint;
  const float len = glm::length(away);
  if (len <= 1e-6f) return std::nullopt;  // a ray starting on a zero-size sphere
  const glm::vec3 n = away / len;
  // Touching at the start: only a move into the collider is stopped by it.
  if (*t == 0.0f && glm::dot(direction, n) >= -kCastParallel) return std::nullopt;
  return BoxCastHit{*t, axisPoint + n * shape.radius, n};
}

}  // namespace

ScaledShape ScaleShape(const ShapeDesc& desc, const glm::vec3& scale) {
  const glm::vec3 s = glm::abs(scale);
  ScaledShape out;
  out.type = desc.type;
  // The offset keeps the sign of the scale, so a mirrored object mirrors its collider's place;
  // sizes use the absolute value. A centre x of 1 under scale -2 lands at -2.
  out.center = desc.center * scale;
  switch (desc.type) {
    case ShapeType::Box:
      out.halfExtents = desc.halfExtents * s;
      break;
    case ShapeType::Sphere:
      // The largest factor wins, since an unevenly scaled sphere must still be a sphere.
      out.radius = desc.radius * std::max({s.x, s.y, s.z});
      break;
    case ShapeType::Capsule: {
      assert(desc.axis >= 0 && desc.axis <= 2 && "capsule axis is 0 (x), 1 (y) or 2 (z)");
      // Keeps the indexing below in range where the assert is compiled out.
      const int a = std::clamp(desc.axis, 0, 2);
      out.axis = a;
      // Only the two axes across the capsule widen it. Height 2 and radius 0.5 along y, scaled by
      // (1, 3, 1), keep radius 0.5 and get a half segment of 3 - 0.5 = 2.5.
      out.radius = desc.radius * std::max(s[(a + 1) % 3], s[(a + 2) % 3]);
      // A capsule shorter than its diameter is a sphere.
      out.halfSegment = std::max(0.0f, 0.5f * desc.height * s[a] - out.radius);
      break;
    }
    case ShapeType::Mesh:
      out.meshScale = scale;
      break;
  }
  return out;
}

OrientedBox PlaceBox(const ScaledShape& shape, const glm::vec3& colliderCentre, const glm::quat& rotation) {
  return OrientedBox{colliderCentre, glm::mat3_cast(rotation), shape.halfExtents};
}

WorldShape PlaceShape(const ScaledShape& shape, const glm::vec3& colliderCentre, const glm::quat& rotation) {
  return PlaceShape(shape, colliderCentre, glm::mat3_cast(rotation));
}

// The columns of axes are the shape's own axes in world space. shape.center is not read here, so
// colliderCentre must already include that offset.
WorldShape PlaceShape(const ScaledShape& shape, const glm::vec3& colliderCentre, const glm::mat3& axes) {
  WorldShape out;
  out.type = shape.type;
  out.p0 = out.p1 = colliderCentre;
  out.radius = shape.radius;
  if (shape.type == ShapeType::Box) {
    out.box = OrientedBox{colliderCentre, axes, shape.halfExtents};
  } else if (shape.type == ShapeType::Capsule) {
    const glm::vec3 offset = axes[shape.axis] * shape.halfSegment;
    out.p0 = colliderCentre - offset;
    out.p1 = colliderCentre + offset;
  }
  return out;
}

Aabb Bounds(const WorldShape& shape) {
  if (shape.type == ShapeType::Box) return shape.box.Bounds();
  const glm::vec3 r(shape.radius);
  return {glm::min(shape.p0, shape.p1) - r, glm::max(shape.p0, shape.p1) + r};
}

bool Touches(const WorldShape& shape, const OrientedBox& box) {
  switch (shape.type) {
    case ShapeType::Box:
      return Overlaps(shape.box, box);
    case ShapeType::Sphere:
      // Strict, so a sphere of radius 1 whose centre is exactly 1 from the box does not touch it.
      return DistanceSq(box, shape.p0) < shape.radius * shape.radius;
    case ShapeType::Capsule:
      return SegmentDistanceSq(box, shape.p0, shape.p1) < shape.radius * shape.radius;
    case ShapeType::Mesh:
      return false;
  }
  return false;
}

std::optional<BoxCastHit> SweepSphere(const WorldShape& shape, const glm::vec3& origin, float radius,
                                      const glm::vec3& direction, float maxDistance) {
  switch (shape.type) {
    case ShapeType::Box:
      // Only the box needs a separate ray path; for round shapes a radius of 0 just adds nothing
      // to the reach.
      return radius > 0.0f ? SphereCast(shape.box, origin, radius, direction, maxDistance)
                           : RayCast(shape.box, origin, direction, maxDistance);
    case ShapeType::Sphere:
    case ShapeType::Capsule:
      return SweepRound(shape, origin, radius, direction, maxDistance);
    case ShapeType::Mesh:
      return std::nullopt;
  }
  return std::nullopt;
}

glm::vec3 ClosestPoint(const WorldShape& shape, const glm::vec3& point, bool& inside) {
  if (shape.type == ShapeType::Box) {
    const glm::vec3 closest = ClosestPoint(shape.box, point);
    inside = closest == point;
    return closest;
  }
  const glm::vec3 axisPoint = ClosestOnSegment(shape.p0, shape.p1, point);
  const glm::vec3 away = point - axisPoint;
  const float dist = glm::length(away);
  // A point exactly on the surface counts as inside and is returned unchanged. Past this test dist
  // exceeds the radius, so the division below cannot be by zero.
  inside = dist <= shape.radius;
  if (inside) return point;
  return axisPoint + away * (shape.radius / dist);
}

}  // namespace engine::physics
