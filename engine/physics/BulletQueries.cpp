/*
 * Turns Bullet's per-contact and per-triangle callbacks into the answers the queries need. Ray and
 * sweep callbacks keep the nearest hit and shrink the closest fraction as they go, overlap
 * callbacks gather user indices, and StartsInside measures how deep a cast's start sits in one
 * object.
 */
#include "engine/physics/BulletQueries.h"

#include <algorithm>

namespace engine::physics {
namespace {

// How deep a cast's start must sit in a collider to count as inside it.
constexpr float kInsideSlop = 5e-4f;
// The stand-in for a point: a sphere this small.
constexpr float kPointProbe = 1e-3f;

// Keeps the smallest signed distance of all reported points; negative means penetration. With no
// point it stays at 1e30, which reads as not inside.
class DeepestPoint : public btCollisionWorld::ContactResultCallback {
 public:
  btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    deepest = std::min(deepest, point.getDistance());
    return 0;
  }
  float deepest = 1e30f;
};

// A cheap bounds test that spares most objects the narrowphase; touching bounds count as
// overlapping.
bool StartTouchesBounds(const btCollisionObject& object, const btVector3& centre, float radius) {
  btVector3 lo, hi;
  object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
  const btVector3 r(radius, radius, radius);
  const btVector3 a = centre - r;
  const btVector3 b = centre + r;
  return a.x() <= hi.x() && b.x() >= lo.x() && a.y() <= hi.y() && b.y() >= lo.y() &&
         a.z() <= hi.z() && b.z() >= lo.z();
}

}  // namespace

bool AcceptsForQuery(const btBroadphaseProxy* proxy, const QueryFilter& filter) {
  if ((static_cast<uint32_t>(proxy->m_collisionFilterGroup) & filter.layerMask) == 0) return false;
  const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  // Bullet's user index is -1 until one is set, so objects without an index are skipped;
  // OverlapQuery returns that index as its result.
  if (object->getUserIndex() < 0) return false;
  // An object without contact response is a trigger here, accepted only on request.
  return filter.hitTriggers || object->hasContactResponse();
}

bool StartsInside(btCollisionWorld& world, const btCollisionObject& object,
                  const btVector3& centre, float radius) {
  if (!StartTouchesBounds(object, centre, std::max(radius, kPointProbe))) return false;
  const float probeRadius = std::max(radius, kPointProbe);
  btSphereShape shape(probeRadius);
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), centre));
  DeepestPoint deepest;
  world.contactPairTest(&probe, const_cast<btCollisionObject*>(&object), deepest);
  // Takes off the radius the probe was inflated by, then asks for the slop. For a point, the 0.001
  // probe must reach below -0.0015, so the centre lies more than 0.0005 deep; for radius 0.5 the
  // limit is -0.0005.
  return deepest.deepest < -(probeRadius - radius) - kInsideSlop;
}

// --- Casts against one mesh -----------------------------------------------------------

btScalar RayQuery::addSingleResult(btCollisionWorld::LocalRayResult& result,
                                   bool normalInWorldSpace) {
  // A mesh reports each triangle it is hit on: keep the nearest.
  if (best_.object && result.m_hitFraction >= best_.fraction) return m_closestHitFraction;
  const btCollisionObject* object = result.m_collisionObject;
  best_.object = object;
  best_.fraction = result.m_hitFraction;
  // The ray result carries no point, so it is interpolated: from x = 0 to 10, fraction 0.25 gives
  // 2.5.
  best_.point = from_.lerp(to_, result.m_hitFraction);
  best_.normal = normalInWorldSpace
                     ? result.m_hitNormalLocal
                     : object->getWorldTransform().getBasis() * result.m_hitNormalLocal;
  best_.normal.safeNormalize();
  // The base class's hasHit() reads this field.
  m_collisionObject = object;
  // Lowering the limit lets Bullet skip triangles farther along the ray.
  m_closestHitFraction = result.m_hitFraction;
  return m_closestHitFraction;
}

btScalar SweepQuery::addSingleResult(btCollisionWorld::LocalConvexResult& result,
                                     bool normalInWorldSpace) {
  // The limit starts at 1, so a hit at the very end of the sweep is not taken, and of equal
  // fractions the first one wins.
  if (result.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
  const btCollisionObject* object = result.m_hitCollisionObject;
  m_closestHitFraction = result.m_hitFraction;
  best_.object = object;
  best_.fraction = result.m_hitFraction;
  best_.point = result.m_hitPointLocal;  // already in world space for sweeps
  best_.normal = normalInWorldSpace
                     ? result.m_hitNormalLocal
                     : object->getWorldTransform().getBasis() * result.m_hitNormalLocal;
  best_.normal.safeNormalize();
  return m_closestHitFraction;
}

// --- Overlaps ---------------------------------------------------------------------------

OverlapQuery::OverlapQuery(const btCollisionObject& probe, const QueryFilter& filter,
                           std::vector<int>& out)
    : probe_(probe), filter_(filter), out_(out) {}

bool OverlapQuery::needsCollision(btBroadphaseProxy* proxy) const {
  return AcceptsForQuery(proxy, filter_);
}

btScalar OverlapQuery::addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0,
                                       int, int, const btCollisionObjectWrapper* wrap1, int, int) {
  // Bullet also reports points of shapes that are merely close; only real penetration counts.
  if (point.getDistance() >= 0.0f) return 0;
  const btCollisionObject* a = wrap0->getCollisionObject();
  const btCollisionObject* other = a == &probe_ ? wrap1->getCollisionObject() : a;
  // Runs once per penetrating point, so an object touched at several points is listed several
  // times.
  out_.push_back(other->getUserIndex());
  return 0;
}

}  // namespace engine::physics
