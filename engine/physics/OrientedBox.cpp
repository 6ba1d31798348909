#include "engine/physics/OrientedBox.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>

namespace engine::physics {
namespace {

// The squared distance from a point moving along p + d*t to the box
// [-h, h] is a convex, piecewise quadratic function of t: its pieces change
// where the point crosses one of the six face planes. Working piece by piece
// gives exact minima and first crossings without iterating.
class MovingPointDistance {
 public:
  MovingPointDistance(const glm::vec3& p, const glm::vec3& d, const glm::vec3& h, float t0, float t1)
      : p_(p), d_(d), h_(h) {
    breaks_[count_++] = t0;
    for (int i = 0; i < 3; ++i) {
      if (d[i] == 0.0f) continue;
      AddBreak((-h[i] - p[i]) / d[i], t0, t1);
      AddBreak((h[i] - p[i]) / d[i], t0, t1);
    }
    breaks_[count_++] = t1;
    std::sort(breaks_.begin(), breaks_.begin() + count_);
  }

  float MinOverRange() const {
    float best = Value(breaks_[0]);
    for (int k = 0; k + 1 < count_; ++k) {
      const Piece q = PieceAt(breaks_[k], breaks_[k + 1]);
      float t = breaks_[k];
      if (q.a > 0.0f) t = std::clamp(-q.b / (2.0f * q.a), breaks_[k], breaks_[k + 1]);
      best = std::min(best, Value(t));
    }
    return best;
  }

  // First t of the range where the squared distance is <= r2.
  std::optional<float> FirstWithin(float r2) const {
    for (int k = 0; k + 1 < count_; ++k) {
      const float ta = breaks_[k];
      const float tb = breaks_[k + 1];
      if (Value(ta) <= r2) return ta;
      const Piece q = PieceAt(ta, tb);
      if (q.a <= 0.0f) continue;
      const float disc = q.b * q.b - 4.0f * q.a * (q.c - r2);
      if (disc < 0.0f) continue;
      // Value(ta) > r2 on a convex piece: the smaller root is the first
      // crossing, if it lies in the piece at all (rounding may put it a
      // hair before ta).
      const float t = (-q.b - std::sqrt(disc)) / (2.0f * q.a);
      if (t >= ta - 1e-6f * (1.0f + std::abs(ta)) && t <= tb) return std::max(t, ta);
    }
    return std::nullopt;
  }

  float Value(float t) const {
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i) {
      const float x = p_[i] + d_[i] * t;
      const float excess = std::abs(x) - h_[i];
      if (excess > 0.0f) sum += excess * excess;
    }
    return sum;
  }

 private:
  struct Piece {
    float a = 0.0f, b = 0.0f, c = 0.0f;
  };

  void AddBreak(float t, float t0, float t1) {
    if (t > t0 && t < t1) breaks_[count_++] = t;
  }

  // On one piece every axis is either inside its slab or beyond one face.
  Piece PieceAt(float ta, float tb) const {
    const float mid = 0.5f * (ta + tb);
    Piece q;
    for (int i = 0; i < 3; ++i) {
      const float x = p_[i] + d_[i] * mid;
      if (std::abs(x) <= h_[i]) continue;
      const float face = x > 0.0f ? h_[i] : -h_[i];
      const float off = p_[i] - face;
      q.a += d_[i] * d_[i];
      q.b += 2.0f * d_[i] * off;
      q.c += off * off;
    }
    return q;
  }

  glm::vec3 p_, d_, h_;
  std::array<float, 8> breaks_{};
  int count_ = 0;
};

glm::vec3 Clamp(const glm::vec3& p, const glm::vec3& h) { return glm::clamp(p, -h, h); }

// Where the segment o + d t, t in [0, length], enters the box [-h, h], and
// through which face's axis (-1 when it starts inside); nothing when it
// misses the box.
struct SlabEntry {
  float t = 0.0f;
  int axis = -1;
};

std::optional<SlabEntry> EnterSlabs(const glm::vec3& o, const glm::vec3& d, const glm::vec3& h, float length) {
  SlabEntry entry;
  float t1 = length;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(d[i]) < 1e-12f) {
      if (std::abs(o[i]) > h[i]) return std::nullopt;
      continue;
    }
    const float inv = 1.0f / d[i];
    float a = (-h[i] - o[i]) * inv;
    float b = (h[i] - o[i]) * inv;
    if (a > b) std::swap(a, b);
    if (a > entry.t) {
      entry.t = a;
      entry.axis = i;
    }
    t1 = std::min(t1, b);
    if (entry.t > t1) return std::nullopt;
  }
  return entry;
}

// The first touch of a sphere of `radius` moving along o + d t with the box
// [-h, h], when the box grown by the radius is entered through the middle of
// a face: the rounded box shares that face, so the touch is the entry. Most
// casts meet a box so (a unit's sphere coming down onto the ground, a sweep
// running into a wall), and need no piecewise search. Nothing when the entry
// is at an edge or a corner, or the sphere starts within the grown box.
std::optional<float> FaceEntry(const glm::vec3& o, const glm::vec3& d, const glm::vec3& h, const SlabEntry& entry) {
  if (entry.axis < 0) return std::nullopt;
  for (int i = 0; i < 3; ++i) {
    if (i != entry.axis && std::abs(o[i] + d[i] * entry.t) > h[i]) return std::nullopt;
  }
  return entry.t;
}

// Outward normal of the face nearest to a local point on or in the box.
glm::vec3 FaceNormal(const glm::vec3& local, const glm::vec3& h) {
  int axis = 0;
  float best = -1.0f;
  for (int i = 0; i < 3; ++i) {
    const float rel = h[i] > 0.0f ? std::abs(local[i]) / h[i] : 1.0f;
    if (rel > best) {
      best = rel;
      axis = i;
    }
  }
  glm::vec3 n(0.0f);
  n[axis] = local[axis] < 0.0f ? -1.0f : 1.0f;
  return n;
}

}  // namespace

glm::vec3 OrientedBox::ToLocal(const glm::vec3& worldPoint) const {
  return glm::transpose(axes) * (worldPoint - center);
}

glm::vec3 OrientedBox::DirectionToLocal(const glm::vec3& worldDirection) const {
  return glm::transpose(axes) * worldDirection;
}

bool Overlaps(const OrientedBox& a, const OrientedBox& b) {
  // Separating axes: 3 face normals of each box and their 9 cross products.
  // The epsilon keeps near-parallel edge pairs, whose cross product is
  // almost zero, from reporting a false separation.
  constexpr float kEps = 1e-6f;
  glm::mat3 r, absR;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      r[j][i] = glm::dot(a.axes[i], b.axes[j]);
      absR[j][i] = std::abs(r[j][i]) + kEps;
    }
  }
  const glm::vec3 t = a.DirectionToLocal(b.center - a.center);
  const glm::vec3& ha = a.halfExtents;
  const glm::vec3& hb = b.halfExtents;
  for (int i = 0; i < 3; ++i) {
    const float rb = hb[0] * absR[0][i] + hb[1] * absR[1][i] + hb[2] * absR[2][i];
    if (std::abs(t[i]) >= ha[i] + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    const float ra = ha[0] * absR[j][0] + ha[1] * absR[j][1] + ha[2] * absR[j][2];
    const float proj = t[0] * r[j][0] + t[1] * r[j][1] + t[2] * r[j][2];
    if (std::abs(proj) >= ra + hb[j]) return false;
  }
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3;
    const int i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3;
      const int j2 = (j + 2) % 3;
      const float ra = ha[i1] * absR[j][i2] + ha[i2] * absR[j][i1];
      const float rb = hb[j1] * absR[j2][i] + hb[j2] * absR[j1][i];
      const float proj = t[i2] * r[j][i1] - t[i1] * r[j][i2];
      if (std::abs(proj) >= ra + rb) return false;
    }
  }
  return true;
}

glm::vec3 ClosestPoint(const OrientedBox& box, const glm::vec3& point) {
  return box.center + box.axes * Clamp(box.ToLocal(point), box.halfExtents);
}

float DistanceSq(const OrientedBox& box, const glm::vec3& point) {
  const glm::vec3 local = box.ToLocal(point);
  const glm::vec3 delta = local - Clamp(local, box.halfExtents);
  return glm::dot(delta, delta);
}

float SegmentDistanceSq(const OrientedBox& box, const glm::vec3& p0, const glm::vec3& p1) {
  const MovingPointDistance f(box.ToLocal(p0), box.DirectionToLocal(p1 - p0), box.halfExtents, 0.0f, 1.0f);
  return f.MinOverRange();
}

std::optional<BoxCastHit> RayCast(const OrientedBox& box, const glm::vec3& origin, const glm::vec3& direction,
                                  float maxDistance) {
  const glm::vec3 o = box.ToLocal(origin);
  const glm::vec3 d = box.DirectionToLocal(direction);
  const glm::vec3& h = box.halfExtents;
  if (std::abs(o.x) < h.x && std::abs(o.y) < h.y && std::abs(o.z) < h.z) return std::nullopt;
  float tEnter = -1e30f;
  float tExit = 1e30f;
  int enterAxis = 0;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(d[i]) < 1e-12f) {
      if (std::abs(o[i]) > h[i]) return std::nullopt;
      continue;
    }
    float t1 = (-h[i] - o[i]) / d[i];
    float t2 = (h[i] - o[i]) / d[i];
    if (t1 > t2) std::swap(t1, t2);
    if (t1 > tEnter) {
      tEnter = t1;
      enterAxis = i;
    }
    tExit = std::min(tExit, t2);
  }
  if (tEnter > tExit || tEnter < 0.0f || tEnter > maxDistance) return std::nullopt;
  glm::vec3 n(0.0f);
  n[enterAxis] = d[enterAxis] > 0.0f ? -1.0f : 1.0f;
  return BoxCastHit{tEnter, origin + direction * tEnter, box.axes * n};
}

namespace {

// The box's own frame, turned or (for a box lying along the world's axes)
// only shifted: turning by the identity gives the same numbers, at a cost
// every ground and wall cast of a crowd would pay.
struct BoxFrame {
  const OrientedBox& box;
  bool aligned;
  glm::vec3 PointToLocal(const glm::vec3& p) const { return aligned ? p - box.center : box.ToLocal(p); }
  glm::vec3 DirectionToLocal(const glm::vec3& v) const { return aligned ? v : box.DirectionToLocal(v); }
  glm::vec3 PointToWorld(const glm::vec3& p) const { return aligned ? box.center + p : box.center + box.axes * p; }
  glm::vec3 DirectionToWorld(const glm::vec3& v) const { return aligned ? v : box.axes * v; }
};

std::optional<BoxCastHit> SphereCastIn(const BoxFrame& frame, const glm::vec3& origin, float radius,
                                       const glm::vec3& direction, float maxDistance) {
  const OrientedBox& box = frame.box;
  const glm::vec3 o = frame.PointToLocal(origin);
  const glm::vec3 d = frame.DirectionToLocal(direction);
  const float r2 = radius * radius;
  const glm::vec3 outside = glm::max(glm::abs(o) - box.halfExtents, glm::vec3(0.0f));
  const float start = glm::dot(outside, outside);
  const float inner = std::max(0.0f, radius - kCastInsideSlop);
  if (start < inner * inner) return std::nullopt;
  const float outer = radius + kCastTouchSlop;
  std::optional<float> t;
  int faceAxis = -1;  // the face the sphere comes through the middle of, if it does
  if (start <= outer * outer) {
    t = 0.0f;
  } else {
    // Most candidates are missed by a wide margin: the box grown by the
    // radius rules them out before the exact distance function is built.
    const std::optional<SlabEntry> entry = EnterSlabs(o, d, box.halfExtents + radius, maxDistance);
    if (!entry) return std::nullopt;
    t = FaceEntry(o, d, box.halfExtents, *entry);
    if (t) faceAxis = entry->axis;
    if (!t) t = MovingPointDistance(o, d, box.halfExtents, 0.0f, maxDistance).FirstWithin(r2);
    if (!t) return std::nullopt;
  }
  const glm::vec3 centre = o + d * *t;
  const glm::vec3 contact = Clamp(centre, box.halfExtents);
  const glm::vec3 away = centre - contact;
  glm::vec3 n(0.0f);
  if (faceAxis >= 0 && away[(faceAxis + 1) % 3] == 0.0f && away[(faceAxis + 2) % 3] == 0.0f &&
      std::abs(away[faceAxis]) > 1e-6f) {
    // Through a face's middle, away is zero but along that face's axis, so
    // the normalised away is that axis: the same unit vector, exactly
    // (the root of a square is the value itself), without the square root
    // and the divisions.
    n[faceAxis] = away[faceAxis] > 0.0f ? 1.0f : -1.0f;
  } else {
    const float len = glm::length(away);
    n = len > 1e-6f ? away / len : FaceNormal(contact, box.halfExtents);
  }
  // Touching at the start: only a move into the box is stopped by it.
  if (*t == 0.0f && glm::dot(d, n) >= -kCastParallel) return std::nullopt;
  return BoxCastHit{*t, frame.PointToWorld(contact), frame.DirectionToWorld(n)};
}

}  // namespace

std::optional<BoxCastHit> SphereCast(const OrientedBox& box, const glm::vec3& origin, float radius,
                                     const glm::vec3& direction, float maxDistance) {
  return SphereCastIn(BoxFrame{box, false}, origin, radius, direction, maxDistance);
}

std::optional<BoxCastHit> SphereCastAligned(const OrientedBox& box, const glm::vec3& origin, float radius,
                                            const glm::vec3& direction, float maxDistance) {
  assert(box.axes == glm::mat3(1.0f) && "SphereCastAligned: only for a box along the world's axes; use SphereCast");
  return SphereCastIn(BoxFrame{box, true}, origin, radius, direction, maxDistance);
}

}  // namespace engine::physics
