#include "engine/physics/CapsuleContact.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace engine::physics {
namespace {

// Below this length (metres) a segment counts as a point and two cores as
// meeting.
constexpr float kPointLength = 1e-6f;

glm::vec3 At(const Segment& s, float t) { return s.p0 + (s.p1 - s.p0) * t; }

float Largest(const glm::vec3& v) { return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}); }

// Any unit vector perpendicular to `line`, horizontal where it can be; +x
// when there is no line at all.
glm::vec3 Perpendicular(const glm::vec3& line) {
  const glm::vec3 side = glm::cross(line, glm::vec3(0.0f, 1.0f, 0.0f));
  const float length = glm::length(side);
  return length > kPointLength ? side / length : glm::vec3(1.0f, 0.0f, 0.0f);
}

// Parallel segments: the middle of the stretch of `a` that faces `b`, or the
// end of `a` nearest it when they do not overlap along the line.
float ParallelParam(float a2, float b, float c) {
  const float u0 = -c / a2;
  const float u1 = (b - c) / a2;
  const float lo = std::max(0.0f, std::min(u0, u1));
  const float hi = std::min(1.0f, std::max(u0, u1));
  if (lo <= hi) return 0.5f * (lo + hi);
  return std::min(u0, u1) > 1.0f ? 1.0f : 0.0f;
}

// The squared distance from the core p + d*t (box-local) to the box [-h, h]
// is convex in t and quadratic between the t where a coordinate crosses a
// face plane. Walking the pieces gives the exact minimum and the whole
// stretch of t where it is reached.
class CoreToBox {
 public:
  CoreToBox(const glm::vec3& p, const glm::vec3& d, const glm::vec3& h) : p_(p), d_(d), h_(h) {
    breaks_[count_++] = 0.0f;
    for (int i = 0; i < 3; ++i) {
      if (d[i] == 0.0f) continue;
      AddBreak((-h[i] - p[i]) / d[i]);
      AddBreak((h[i] - p[i]) / d[i]);
    }
    breaks_[count_++] = 1.0f;
    std::sort(breaks_.begin(), breaks_.begin() + count_);
  }

  struct Nearest {
    float lo = 0.0f;  // first t where the minimum is reached
    float hi = 0.0f;  // last
    float distanceSq = 0.0f;
    float Mid() const { return 0.5f * (lo + hi); }
  };

  Nearest Find() const {
    Nearest best{0.0f, 0.0f, Value(0.0f)};
    for (int k = 0; k + 1 < count_; ++k) {
      const float ta = breaks_[k];
      const float tb = breaks_[k + 1];
      if (tb <= ta) continue;
      const Piece q = PieceAt(0.5f * (ta + tb));
      Nearest here{ta, tb, 0.0f};
      if (q.a > 0.0f) {
        here.lo = here.hi = std::clamp(-q.b / (2.0f * q.a), ta, tb);
      }
      here.distanceSq = Value(here.lo);
      Merge(best, here);
    }
    return best;
  }

  // A core with no length (a sphere, or a capsule no taller than wide):
  // Find's answer without its pieces, of which there is one, flat.
  static Nearest NearestOfPoint(const glm::vec3& p, const glm::vec3& h) {
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i) {
      const float excess = std::abs(p[i]) - h[i];
      if (excess > 0.0f) sum += excess * excess;
    }
    return {0.0f, 0.0f, sum};
  }

  float Value(float t) const {
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i) {
      const float excess = std::abs(p_[i] + d_[i] * t) - h_[i];
      if (excess > 0.0f) sum += excess * excess;
    }
    return sum;
  }

 private:
  struct Piece {
    float a = 0.0f, b = 0.0f;
  };

  void AddBreak(float t) {
    if (t > 0.0f && t < 1.0f) breaks_[count_++] = t;
  }

  // On one piece each coordinate stays inside its slab or beyond one face.
  Piece PieceAt(float t) const {
    Piece q;
    for (int i = 0; i < 3; ++i) {
      const float x = p_[i] + d_[i] * t;
      if (std::abs(x) <= h_[i]) continue;
      const float off = p_[i] - (x > 0.0f ? h_[i] : -h_[i]);
      q.a += d_[i] * d_[i];
      q.b += 2.0f * d_[i] * off;
    }
    return q;
  }

  // Ties (to rounding) widen the stretch: the minimisers of a convex
  // function form one interval.
  static void Merge(Nearest& best, const Nearest& here) {
    const float tolerance = 1e-6f * best.distanceSq + 1e-12f;
    if (here.distanceSq < best.distanceSq - tolerance) {
      best = here;
    } else if (here.distanceSq <= best.distanceSq + tolerance) {
      best.lo = std::min(best.lo, here.lo);
      best.hi = std::max(best.hi, here.hi);
      best.distanceSq = std::min(best.distanceSq, here.distanceSq);
    }
  }

  glm::vec3 p_, d_, h_;
  std::array<float, 8> breaks_{};
  int count_ = 0;
};

// The core reaches the box: push the capsule out through the face that
// takes the least push. Box-local; the normal is that face's.
ShapeContact PushOut(const glm::vec3& p, const glm::vec3& d, const glm::vec3& h, float radius, float insideMid) {
  float bestPush = std::numeric_limits<float>::infinity();
  int axis = 0;
  float sign = 1.0f;
  for (int i = 0; i < 3; ++i) {
    for (const float s : {1.0f, -1.0f}) {
      const float lowest = std::min(s * p[i], s * (p[i] + d[i]));
      const float push = h[i] - lowest;
      if (push < bestPush) {
        bestPush = push;
        axis = i;
        sign = s;
      }
    }
  }
  // The deepest point of the core along the normal, or the middle of the
  // stretch inside when the core runs along the face.
  const float slope = sign * d[axis];
  const float t = slope > 0.0f ? 0.0f : (slope < 0.0f ? 1.0f : insideMid);
  glm::vec3 onFace = glm::clamp(p + d * t, -h, h);
  onFace[axis] = sign * h[axis];
  ShapeContact c;
  c.pointOnB = onFace;
  c.normalOnB = glm::vec3(0.0f);
  c.normalOnB[axis] = sign;
  c.distance = -bestPush - radius;
  return c;
}

}  // namespace

SegmentParams ClosestOnSegments(const Segment& a, const Segment& b) {
  const glm::vec3 da = a.p1 - a.p0;
  const glm::vec3 db = b.p1 - b.p0;
  const glm::vec3 r = a.p0 - b.p0;
  const float a2 = glm::dot(da, da);
  const float b2 = glm::dot(db, db);
  const float f = glm::dot(db, r);
  const float point2 = kPointLength * kPointLength;
  if (a2 <= point2 && b2 <= point2) return {0.0f, 0.0f};
  if (a2 <= point2) return {0.0f, std::clamp(f / b2, 0.0f, 1.0f)};
  const float c = glm::dot(da, r);
  if (b2 <= point2) return {std::clamp(-c / a2, 0.0f, 1.0f), 0.0f};
  const float ab = glm::dot(da, db);
  const float denom = a2 * b2 - ab * ab;
  // Nearly parallel: the general formula loses every digit to cancellation.
  float s = denom > 1e-6f * a2 * b2 ? std::clamp((ab * f - c * b2) / denom, 0.0f, 1.0f) : ParallelParam(a2, ab, c);
  float t = (ab * s + f) / b2;
  if (t < 0.0f) {
    t = 0.0f;
    s = std::clamp(-c / a2, 0.0f, 1.0f);
  } else if (t > 1.0f) {
    t = 1.0f;
    s = std::clamp((ab - c) / a2, 0.0f, 1.0f);
  }
  return {s, t};
}

ShapeContact CapsuleCapsuleContact(const Segment& a, float radiusA, const Segment& b, float radiusB) {
  const SegmentParams params = ClosestOnSegments(a, b);
  const glm::vec3 onA = At(a, params.s);
  const glm::vec3 onB = At(b, params.t);
  const glm::vec3 delta = onA - onB;
  const float length = glm::length(delta);
  glm::vec3 normal;
  if (length > kPointLength) {
    normal = delta / length;
  } else {
    // The cores meet: leave perpendicular to both. Either side is as good;
    // take the upper one so that the answer does not hang on rounding.
    const glm::vec3 da = a.p1 - a.p0;
    const glm::vec3 db = b.p1 - b.p0;
    const glm::vec3 across = glm::cross(da, db);
    const float acrossLength = glm::length(across);
    if (acrossLength > kPointLength * (glm::length(da) + glm::length(db))) {
      normal = across / acrossLength;
      if (normal.y < 0.0f || (normal.y == 0.0f && normal.x < 0.0f)) normal = -normal;
    } else {
      normal = Perpendicular(glm::dot(da, da) >= glm::dot(db, db) ? da : db);
    }
  }
  ShapeContact contact;
  contact.normalOnB = normal;
  contact.pointOnB = onB + normal * radiusB;
  contact.distance = length - radiusA - radiusB;
  return contact;
}

bool SurelyApart(const Segment& a, float radiusA, const Segment& b, float radiusB, float reach) {
  const glm::vec3 lowA = glm::min(a.p0, a.p1);
  const glm::vec3 highA = glm::max(a.p0, a.p1);
  const glm::vec3 lowB = glm::min(b.p0, b.p1);
  const glm::vec3 highB = glm::max(b.p0, b.p1);
  const glm::vec3 gap = glm::max(glm::max(lowB - highA, lowA - highB), glm::vec3(0.0f));
  // Roundings grow with the coordinates: a millimetre, and more far out.
  const float scale = std::max({Largest(lowA), Largest(highA), Largest(lowB), Largest(highB)});
  const float apart = radiusA + radiusB + reach + 1e-3f + 1e-5f * scale;
  return glm::dot(gap, gap) > apart * apart;
}

ShapeContact CapsuleBoxContact(const Segment& a, float radiusA, const OrientedBox& b) {
  const glm::vec3 p = b.ToLocal(a.p0);
  const glm::vec3 d = b.DirectionToLocal(a.p1 - a.p0);
  const glm::vec3& h = b.halfExtents;
  const CoreToBox::Nearest nearest = d == glm::vec3(0.0f) ? CoreToBox::NearestOfPoint(p, h) : CoreToBox(p, d, h).Find();
  ShapeContact local;
  if (nearest.distanceSq > kPointLength * kPointLength) {
    const glm::vec3 onCore = p + d * nearest.Mid();
    const glm::vec3 onBox = glm::clamp(onCore, -h, h);
    const glm::vec3 delta = onCore - onBox;
    const float length = glm::length(delta);
    local.pointOnB = onBox;
    local.normalOnB = delta / length;
    local.distance = length - radiusA;
  } else {
    local = PushOut(p, d, h, radiusA, nearest.Mid());
  }
  ShapeContact world;
  world.pointOnB = b.center + b.axes * local.pointOnB;
  world.normalOnB = b.axes * local.normalOnB;
  world.distance = local.distance;
  return world;
}

ShapeContact Swapped(const ShapeContact& contact) {
  ShapeContact out;
  out.normalOnB = -contact.normalOnB;
  // Bullet's rule: the point on A is the point on B plus normal * distance.
  out.pointOnB = contact.pointOnB + contact.normalOnB * contact.distance;
  out.distance = contact.distance;
  return out;
}

}  // namespace engine::physics
