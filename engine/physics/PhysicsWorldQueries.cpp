#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <new>

#include "engine/physics/BulletMath.h"
#include "engine/physics/BulletQueries.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine::physics {
namespace {

struct Ray {
  glm::vec3 origin;
  glm::vec3 dir;  // unit
  float length;
};

// The cast's direction made unit; false for a cast that goes nowhere. The
// single casts take it in place of a Ray: copying one out of an optional
// reads it back in wider pieces than it was written in, a stall per cast.
bool UnitDirection(const glm::vec3& direction, float maxDistance, glm::vec3& unit) {
  const float len = glm::length(direction);
  if (!(len > 1e-12f) || !(maxDistance > 0.0f) || !std::isfinite(maxDistance)) return false;
  unit = direction / len;
  return true;
}

std::optional<Ray> MakeRay(const glm::vec3& origin, const glm::vec3& direction, float maxDistance) {
  glm::vec3 dir;
  if (!UnitDirection(direction, maxDistance, dir)) return std::nullopt;
  return Ray{origin, dir, maxDistance};
}

// The part of the ray (up to `length`) inside `box` grown by `radius`, as
// the bounds a query must look at; nothing when the ray misses it.
std::optional<Aabb> ClipToBox(const Ray& ray, float length, const Aabb& box, float radius) {
  // t0 to t1 is the stretch of the ray inside every axis handled so far. With origin x -5, dir x
  // 1, a box from 0 to 2 and radius 0.5, the x axis gives a = 4.5 and b = 7.5, which narrows a ray
  // of length 20 to that stretch.
  float t0 = 0.0f;
  float t1 = length;
  for (int i = 0; i < 3; ++i) {
    const float lo = box.min[i] - radius;
    const float hi = box.max[i] + radius;
    // A ray parallel to these two faces never crosses them, and dividing by its near-zero
    // component would give infinity or NaN. It is either between them all the way or misses the
    // box.
    if (std::abs(ray.dir[i]) < 1e-12f) {
      if (ray.origin[i] < lo || ray.origin[i] > hi) return std::nullopt;
      continue;
    }
    float a = (lo - ray.origin[i]) / ray.dir[i];
    float b = (hi - ray.origin[i]) / ray.dir[i];
    // A ray running in the negative direction meets the upper face first.
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
    if (t0 > t1) return std::nullopt;
  }
  const glm::vec3 p0 = ray.origin + ray.dir * t0;
  const glm::vec3 p1 = ray.origin + ray.dir * t1;
  // p0 and p1 lie on the path of the centre, so a swept sphere reaches a further radius to each
  // side.
  return Aabb{glm::min(p0, p1), glm::max(p0, p1)}.Expanded(radius);
}

// The bounds a cast sweeps through: what the grids are asked about.
Aabb CastRegion(const glm::vec3& origin, float radius, const glm::vec3& dir, float length) {
  const glm::vec3 end = origin + dir * length;
  return Aabb{glm::min(origin, end), glm::max(origin, end)}.Expanded(radius);
}

// A ray (radius 0) or a sphere swept along a unit direction.
struct Cast {
  glm::vec3 origin;
  glm::vec3 dir;
  float length;
  float radius;
};

// Entries reach this far past their collider: a cast reports a surface
// within a hair of its start (kCastTouchSlop), which the bounds must not cut
// off, with room for the rounding of coordinates some hundred metres out.
// No wider: a grounded unit's slope casts start kLiftOffPlane (2 mm) above
// its ground, and bounds that reach above that hand every one of them the
// ground's box to test.
constexpr float kCastBoundsMargin = 1e-3f;
static_assert(kCastBoundsMargin > 5 * kCastTouchSlop);
// Meshes are cast through Bullet, which reports touches within its own
// collision margin: their bounds keep a wide one.
constexpr float kMeshBoundsMargin = 0.01f;

// Bullet's own cast for meshes, which have no exact test of ours; `length`
// may be shorter than the query's when a nearer hit is already known.
std::optional<BoxCastHit> CastMesh(btCollisionWorld& world, const btCollisionObject& object, const Cast& c) {
  const btVector3 from = ToBt(c.origin);
  const btVector3 to = ToBt(c.origin + c.dir * c.length);
  if (StartsInside(world, object, from, c.radius)) return std::nullopt;
  auto* obj = const_cast<btCollisionObject*>(&object);
  const btTransform start(btQuaternion::getIdentity(), from);
  const btTransform end(btQuaternion::getIdentity(), to);
  BulletHit h;
  if (c.radius > 0.0f) {
    btSphereShape sphere(c.radius);
    SweepQuery query;
    btCollisionWorld::objectQuerySingle(&sphere, start, end, obj, obj->getCollisionShape(), obj->getWorldTransform(),
                                        query, 0.0f);
    h = query.Best();
  } else {
    RayQuery query(from, to);
    btCollisionWorld::rayTestSingle(start, end, obj, obj->getCollisionShape(), obj->getWorldTransform(), query);
    h = query.Best();
  }
  if (!h.object) return std::nullopt;
  return BoxCastHit{h.fraction * c.length, ToGlm(h.point), ToGlm(h.normal)};
}

// Keeps the nearest of the hits offered; of equal distances the lowest
// slot's, so that the answer never depends on the order of the offers.
// Each cast writes its hit straight into one of two buffers and the nearest
// is kept by pointer: copying a hit just written, then reading it back in
// wider pieces than it was written in, stalls on every candidate.
class NearestHit {
 public:
  explicit NearestHit(float length) : length_(length) {}
  // How far a hit may lie and still count.
  float Limit() const { return best_ ? best_->distance : length_; }
  // cast() gives a std::optional<BoxCastHit>.
  template <class Cast>
  void Offer(Cast&& cast, uint32_t slot) {
    // Placement new from the call itself: the hit is made in the buffer.
    std::optional<BoxCastHit>& hit = *::new (&buffers_[next_]) std::optional<BoxCastHit>(cast());
    if (!hit) return;
    if (!best_ || hit->distance < best_->distance || (hit->distance == best_->distance && slot < slot_)) {
      best_ = &*hit;
      slot_ = slot;
      next_ ^= 1;
    }
  }
  const BoxCastHit* Best() const { return best_; }
  uint32_t Slot() const { return slot_; }

 private:
  std::optional<BoxCastHit> buffers_[2];
  const BoxCastHit* best_ = nullptr;
  uint32_t slot_ = 0;
  uint32_t next_ = 0;
  float length_;
};

// Fills an answer field by field, for the same reason.
void Fill(RayHit& out, BodyId body, uint64_t userData, const BoxCastHit& hit) {
  out.body = body;
  out.userData = userData;
  out.point = hit.point;
  out.normal = hit.normal;
  out.distance = hit.distance;
}

}  // namespace

void PhysicsWorld::Impl::FillCastEntry(const BodySlot& s, CastEntry& e) const {
  e.slot = static_cast<uint32_t>(&s - slots.data());
  e.layerBit = LayerMatrix::Bit(s.layer);
  e.isTrigger = s.isTrigger;
  if (s.bullet->shape.type == ShapeType::Mesh) {
    e.shape.type = ShapeType::Mesh;
    btVector3 lo, hi;
    s.bullet->collisionShape->getAabb(s.Object()->getWorldTransform(), lo, hi);
    e.bounds = Aabb{ToGlm(lo), ToGlm(hi)}.Expanded(kMeshBoundsMargin);
  } else {
    e.shape = WorldShapeOf(s);
    e.bounds = Bounds(e.shape).Expanded(kCastBoundsMargin);
    e.alignedBox = e.shape.type == ShapeType::Box && e.shape.box.axes == glm::mat3(1.0f);
    e.ball = e.shape.type != ShapeType::Box && e.shape.p0 == e.shape.p1;
  }
}

void PhysicsWorld::Impl::RefreshCastGrids() const {
  if (castStaticsStale || castMoversStale) ++castGridsBuilt;
  if (castStaticsStale) {
    castStatics.Clear();
    for (const BodySlot& s : slots) {
      if (s.alive && s.inWorld && s.kind == BodyKind::Static) FillCastEntry(s, castStatics.Add());
    }
    castStatics.Build();
    castStaticsStale = false;
  }
  if (castMoversStale) {
    castMovers.Clear();
    for (const uint32_t index : probes) {
      if (slots[index].inWorld) FillCastEntry(slots[index], castMovers.Add());
    }
    castMovers.Build();
    castMoversStale = false;
  }
}

// The filter's ignoreBody is known live here (ForEachInRegion drops a stale
// one), so its index alone tells it: the grids hold live bodies only.
bool PhysicsWorld::Impl::Accepts(const CastEntry& entry, const QueryFilter& filter) const {
  if ((entry.layerBit & filter.layerMask) == 0) return false;
  if (entry.isTrigger && !filter.hitTriggers) return false;
  return entry.slot != filter.ignoreBody.index;
}

std::optional<BoxCastHit> PhysicsWorld::Impl::CastBody(const CastEntry& entry, const glm::vec3& origin, float radius,
                                                       const glm::vec3& dir, float length) const {
  if (entry.shape.type == ShapeType::Mesh) {
    return CastMesh(const_cast<btDiscreteDynamicsWorld&>(world), *slots[entry.slot].Object(),
                    {origin, dir, length, radius});
  }
  if (entry.ball) return SweepBall(entry.shape.p0, entry.shape.radius, origin, radius, dir, length);
  if (entry.alignedBox && radius > 0.0f) return SphereCastAligned(entry.shape.box, origin, radius, dir, length);
  return SweepSphere(entry.shape, origin, radius, dir, length);
}

template <class Fn>
void PhysicsWorld::Impl::ForEachInRegion(const Aabb& region, const QueryFilter& filter, Fn&& fn) const {
  RefreshCastGrids();
  QueryFilter live = filter;
  if (!live.ignoreBody.IsNull() && !Find(live.ignoreBody)) live.ignoreBody = {};  // gone: nothing to skip
  auto visit = [&](const CastEntry& entry) {
    if (Accepts(entry, live)) fn(entry);
  };
  if (castStatics.Layers() & filter.layerMask) castStatics.ForEachOverlapping(region, visit);
  if (castMovers.Layers() & filter.layerMask) castMovers.ForEachOverlapping(region, visit);
}

template <class Fn>
void PhysicsWorld::Impl::ForEachOnCast(const glm::vec3& origin, float radius, const glm::vec3& dir, float length,
                                       const QueryFilter& filter, Fn&& fn) const {
  ForEachInRegion(CastRegion(origin, radius, dir, length), filter, fn);
}

template <class Fn>
void PhysicsWorld::Impl::ForEachNear(const Aabb& region, const QueryFilter& filter, Fn&& fn) const {
  // Covers the next casts of a unit walking at up to about 5 m/s at 50
  // steps a second: they start a few centimetres from this one.
  constexpr float kNeighbourhoodMargin = 0.1f;
  RefreshCastGrids();
  QueryFilter live = filter;
  if (!live.ignoreBody.IsNull() && !Find(live.ignoreBody)) live.ignoreBody = {};  // gone: nothing to skip
  CastNeighbourhood& n = castNeighbourhood;
  const bool covered = n.gathered && n.grids == castGridsBuilt && n.filter.layerMask == live.layerMask &&
                       n.filter.hitTriggers == live.hitTriggers && n.filter.ignoreBody == live.ignoreBody &&
                       glm::all(glm::lessThanEqual(n.reach.min, region.min)) &&
                       glm::all(glm::lessThanEqual(region.max, n.reach.max));
  if (covered) {
    for (const CastEntry* entry : n.entries) {
      if (entry->bounds.Overlaps(region)) fn(*entry);
    }
    return;
  }
  n.reach = region.Expanded(kNeighbourhoodMargin);
  n.filter = live;
  n.grids = castGridsBuilt;
  n.gathered = true;
  n.entries.clear();
  // The grids hand their entries over in one fixed order, whatever the
  // region, so the region's own come in the order of its own walk.
  ForEachInRegion(n.reach, live, [&](const CastEntry& entry) {
    n.entries.push_back(&entry);
    if (entry.bounds.Overlaps(region)) fn(entry);
  });
}

void PhysicsWorld::Impl::NearestBulletHit(std::optional<RayHit>& out, const glm::vec3& origin, float radius,
                                          const glm::vec3& dir, float length, const QueryFilter& filter) const {
  NearestHit nearest(length);
  ForEachNear(CastRegion(origin, radius, dir, length), filter, [&](const CastEntry& entry) {
    nearest.Offer([&] { return CastBody(entry, origin, radius, dir, nearest.Limit()); }, entry.slot);
  });
  if (nearest.Best()) Fill(out.emplace(), IdOf(nearest.Slot()), slots[nearest.Slot()].userData, *nearest.Best());
}

void PhysicsWorld::Impl::NearestAmong(std::optional<RayHit>& out, const std::vector<const CastEntry*>& entries,
                                      const glm::vec3& origin, float radius, const glm::vec3& dir, float length) const {
  const Aabb region = CastRegion(origin, radius, dir, length);
  NearestHit nearest(length);
  for (const CastEntry* entry : entries) {
    // What ForEachOnCast would not have handed over for this cast alone.
    if (!entry->bounds.Overlaps(region)) continue;
    nearest.Offer([&] { return CastBody(*entry, origin, radius, dir, nearest.Limit()); }, entry->slot);
  }
  if (nearest.Best()) Fill(out.emplace(), IdOf(nearest.Slot()), slots[nearest.Slot()].userData, *nearest.Best());
}

void PhysicsWorld::Impl::NearerBulkHit(std::optional<RayHit>& best, const glm::vec3& origin, float radius,
                                       const glm::vec3& dir, float length, const QueryFilter& filter) const {
  if (!bulk.HasEnabled()) return;  // a rescue level has none: no clipping to do
  // Bulk boxes only matter nearer than the best hit so far.
  const float limit = best ? best->distance : length;
  // A sphere in touch with a box meets it at once, even when its cast ends
  // before the box does: the region reaches as far past the sphere as the
  // Bullet bodies' bounds reach past theirs.
  const float grown = radius > 0.0f ? radius + kCastBoundsMargin : 0.0f;
  const std::optional<Aabb> region = ClipToBox({origin, dir, length}, limit, bulk.Extent(), grown);
  if (!region) return;
  bulk.ForEachOverlapping(*region, [&](int32_t, const BulkBox& box) {
    if (!AcceptsBulk(box, filter)) return;
    const float reach = best ? best->distance : limit;
    const auto hit = radius > 0.0f ? engine::physics::SphereCast(box.box, origin, radius, dir, reach)
                                   : RayCast(box.box, origin, dir, reach);
    if (hit && (!best || hit->distance < best->distance)) {
      best = MakeHit(box.owner, hit->point, hit->normal, hit->distance);
    }
  });
}

bool PhysicsWorld::Impl::AcceptsBulk(const BulkBox& box, const QueryFilter& filter) const {
  return (filter.layerMask & LayerMatrix::Bit(box.layer)) != 0 && (filter.hitTriggers || !box.isTrigger) &&
         IdOf(box.owner) != filter.ignoreBody;
}

RayHit PhysicsWorld::Impl::MakeHit(uint32_t index, const glm::vec3& point, const glm::vec3& normal,
                                   float distance) const {
  return RayHit{IdOf(index), slots[index].userData, point, normal, distance};
}

std::optional<RayHit> PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                            QueryFilter filter) const {
  const Impl& w = *impl_;
  std::optional<RayHit> best;  // the one answer, made in place
  glm::vec3 dir;
  if (!UnitDirection(direction, maxDistance, dir)) return best;
  w.NearestBulletHit(best, origin, 0.0f, dir, maxDistance, filter);
  w.NearerBulkHit(best, origin, 0.0f, dir, maxDistance, filter);
  return best;
}

void PhysicsWorld::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                              std::vector<RayHit>& out, QueryFilter filter) const {
  Impl& w = *impl_;
  out.clear();
  const std::optional<Ray> ray = MakeRay(origin, direction, maxDistance);
  if (!ray) return;
  w.ForEachOnCast(origin, 0.0f, ray->dir, ray->length, filter, [&](const CastEntry& entry) {
    if (const auto hit = w.CastBody(entry, origin, 0.0f, ray->dir, ray->length)) {
      out.push_back(w.MakeHit(entry.slot, hit->point, hit->normal, hit->distance));
    }
  });
  if (const auto region = ClipToBox(*ray, ray->length, w.bulk.Extent(), 0.0f)) {
    w.bulk.ForEachOverlapping(*region, [&](int32_t, const BulkBox& box) {
      if (!w.AcceptsBulk(box, filter)) return;
      if (const auto hit = RayCast(box.box, origin, ray->dir, ray->length)) {
        out.push_back(w.MakeHit(box.owner, hit->point, hit->normal, hit->distance));
      }
    });
  }
  std::sort(out.begin(), out.end(), [](const RayHit& a, const RayHit& b) {
    return a.distance != b.distance ? a.distance < b.distance : a.body.index < b.body.index;
  });
}

std::optional<RayHit> PhysicsWorld::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                               float maxDistance, QueryFilter filter) const {
  assert(radius > 0.0f && "SphereCast: the radius must be positive; use Raycast for a point");
  const Impl& w = *impl_;
  std::optional<RayHit> best;  // the one answer, made in place
  glm::vec3 dir;
  if (!UnitDirection(direction, maxDistance, dir) || !(radius > 0.0f)) return best;
  w.NearestBulletHit(best, origin, radius, dir, maxDistance, filter);
  w.NearerBulkHit(best, origin, radius, dir, maxDistance, filter);
  return best;
}

void PhysicsWorld::CastFan(const glm::vec3& origin, float radius, std::span<const CastLeg> legs, LegVisitor visit,
                           void* context, QueryFilter filter) const {
  assert(radius >= 0.0f && "CastFan: the radius is 0 for rays or positive for spheres");
  const Impl& w = *impl_;
  if (!(radius >= 0.0f)) return;
  // Each leg's unit direction, or false for a leg that goes nowhere; kept
  // apart rather than as optional rays, for the stall UnitDirection spares.
  std::array<glm::vec3, kMaxFanLegs> dirs;
  std::array<bool, kMaxFanLegs> cast{};
  assert(legs.size() <= dirs.size() && "CastFan: at most kMaxFanLegs legs");
  const size_t count = std::min(legs.size(), dirs.size());
  std::optional<Aabb> reach;
  for (size_t i = 0; i < count; ++i) {
    cast[i] = UnitDirection(legs[i].direction, legs[i].maxDistance, dirs[i]);
    if (!cast[i]) continue;
    const Aabb region = CastRegion(origin, radius, dirs[i], legs[i].maxDistance);
    reach = reach ? Aabb{glm::min(reach->min, region.min), glm::max(reach->max, region.max)} : region;
  }
  std::vector<const CastEntry*>& candidates = w.fanCandidates;
  candidates.clear();
  if (reach) w.ForEachInRegion(*reach, filter, [&](const CastEntry& entry) { candidates.push_back(&entry); });
  for (size_t i = 0; i < count; ++i) {
    std::optional<RayHit> best;
    if (cast[i]) {
      w.NearestAmong(best, candidates, origin, radius, dirs[i], legs[i].maxDistance);
      w.NearerBulkHit(best, origin, radius, dirs[i], legs[i].maxDistance, filter);
    }
    if (visit(context, i, best ? &*best : nullptr)) return;
  }
}

void PhysicsWorld::Impl::ToIds(std::vector<int>& indices, const QueryFilter& filter, std::vector<BodyId>& out) const {
  std::sort(indices.begin(), indices.end());
  indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
  out.clear();
  for (const int i : indices) {
    const BodyId id = IdOf(static_cast<uint32_t>(i));
    if (id != filter.ignoreBody) out.push_back(id);
  }
}

void PhysicsWorld::OverlapSphere(const glm::vec3& centre, float radius, std::vector<BodyId>& out,
                                 QueryFilter filter) const {
  Impl& w = *impl_;
  // The list keeps its capacity between queries, but each overlap query clears it, so one must not
  // start while another is still filling it.
  std::vector<int>& indices = w.overlapScratch;
  indices.clear();
  btSphereShape sphere(radius);
  // The probe lives only for this call and is never added to the world.
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));
  OverlapQuery query(probe, filter, indices);
  w.world.contactTest(&probe, query);
  const Aabb region{centre - glm::vec3(radius), centre + glm::vec3(radius)};
  w.bulk.ForEachOverlapping(region, [&](int32_t, const BulkBox& box) {
    // The region is a cube, so its corners need this test: with radius 2, a box whose nearest
    // point is offset by (1.5, 1.5, 0) has squared distance 4.5, over the limit of 4. A box at
    // exactly the radius does not count.
    if (w.AcceptsBulk(box, filter) && DistanceSq(box.box, centre) < radius * radius) {
      indices.push_back(static_cast<int>(box.owner));
    }
  });
  w.ToIds(indices, filter, out);
}

void PhysicsWorld::OverlapBox(const glm::vec3& centre, const glm::vec3& halfExtents, const glm::quat& rotation,
                              std::vector<BodyId>& out, QueryFilter filter) const {
  Impl& w = *impl_;
  std::vector<int>& indices = w.overlapScratch;
  indices.clear();
  btBoxShape shape(ToBt(halfExtents));
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  probe.setWorldTransform(btTransform(ToBt(rotation), ToBt(centre)));
  OverlapQuery query(probe, filter, indices);
  w.world.contactTest(&probe, query);
  const OrientedBox queryBox{centre, glm::mat3_cast(rotation), halfExtents};
  w.bulk.ForEachOverlapping(queryBox.Bounds(), [&](int32_t, const BulkBox& box) {
    if (w.AcceptsBulk(box, filter) && Overlaps(queryBox, box.box)) {
      indices.push_back(static_cast<int>(box.owner));
    }
  });
  w.ToIds(indices, filter, out);
}

}  // namespace engine::physics
