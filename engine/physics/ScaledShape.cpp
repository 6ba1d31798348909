#include "engine/physics/ScaledShape.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine::physics {
namespace {

glm::vec3 ClosestOnSegment(const glm::vec3& a, const glm::vec3& b, const glm::vec3& p) {
  const glm::vec3 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  if (len2 <= 0.0f) return a;
  const float t = std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
  return a + ab * t;
}

}  // namespace

ScaledShape ScaleShape(const ShapeDesc& desc, const glm::vec3& scale) {
  const glm::vec3 s = glm::abs(scale);
  ScaledShape out;
  out.type = desc.type;
  out.center = desc.center * scale;
  switch (desc.type) {
    case ShapeType::Box:
      out.halfExtents = desc.halfExtents * s;
      break;
    case ShapeType::Sphere:
      out.radius = desc.radius * std::max({s.x, s.y, s.z});
      break;
    case ShapeType::Capsule: {
      assert(desc.axis >= 0 && desc.axis <= 2 && "capsule axis is 0 (x), 1 (y) or 2 (z)");
      const int a = std::clamp(desc.axis, 0, 2);
      out.axis = a;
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

OrientedBox PlaceBox(const ScaledShape& shape, const glm::vec3& colliderCentre,
                     const glm::quat& rotation) {
  return OrientedBox{colliderCentre, glm::mat3_cast(rotation), shape.halfExtents};
}

WorldShape PlaceShape(const ScaledShape& shape, const glm::vec3& colliderCentre,
                      const glm::quat& rotation) {
  WorldShape out;
  out.type = shape.type;
  out.p0 = out.p1 = colliderCentre;
  out.radius = shape.radius;
  if (shape.type == ShapeType::Box) {
    out.box = PlaceBox(shape, colliderCentre, rotation);
  } else if (shape.type == ShapeType::Capsule) {
    glm::vec3 axis(0.0f);
    axis[shape.axis] = shape.halfSegment;
    const glm::vec3 offset = rotation * axis;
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
      return DistanceSq(box, shape.p0) < shape.radius * shape.radius;
    case ShapeType::Capsule:
      return SegmentDistanceSq(box, shape.p0, shape.p1) < shape.radius * shape.radius;
    case ShapeType::Mesh:
      return false;
  }
  return false;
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
  inside = dist <= shape.radius;
  if (inside) return point;
  return axisPoint + away * (shape.radius / dist);
}

}  // namespace engine::physics
