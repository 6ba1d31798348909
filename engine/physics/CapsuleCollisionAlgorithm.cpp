/*
 * Computes the contact of a pair that has a capsule in it and feeds it to the pair's persistent
 * manifold. Its two entry points, one taking Bullet's wrappers and one taking bare bodies, run the
 * same steps: cache each side's shape data, place it in the world, get the contact in closed form,
 * decide whether a manifold is worth touching, then store the contact. The cached sides, the
 * manifold and the flag for leftover points live in the algorithm object and carry over from step
 * to step. Pairs get here through the create function entered in the dispatcher's table.
 */
#include "engine/physics/CapsuleCollisionAlgorithm.h"

#include <algorithm>
#include <cassert>
#include <new>

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

#include "engine/physics/BulletMath.h"
#include "engine/physics/CapsuleContact.h"

namespace engine::physics {
namespace {

using Side = CapsuleCollisionAlgorithm::Side;

// A capsule or a sphere as its core and radius.
struct Core {
  Segment segment;
  float radius = 0.0f;
};

// A sphere becomes a segment whose two ends coincide, so the capsule formulas serve it too. A
// capsule at (0, 2, 0) with its axis along world y and half height 0.5 gives ends at y 1.5 and
// 2.5; the radius is kept apart from the segment.
Core CoreOf(const btTransform& t, const Side& side) {
  if (side.sphere) {
    const glm::vec3 centre = ToGlm(t.getOrigin());
    return {{centre, centre}, side.radius};
  }
  const btVector3 half = t.getBasis().getColumn(side.upAxis) * side.halfHeight;
  return {{ToGlm(t.getOrigin() - half), ToGlm(t.getOrigin() + half)}, side.radius};
}

// The columns of the basis are the box's own axes in world space, the form OrientedBox uses to go
// between local and world.
OrientedBox BoxOf(const btTransform& t, const Side& side) {
  const btMatrix3x3& basis = t.getBasis();
  OrientedBox box;
  box.center = ToGlm(t.getOrigin());
  box.axes = glm::mat3(ToGlm(basis.getColumn(0)), ToGlm(basis.getColumn(1)), ToGlm(basis.getColumn(2)));
  // Bullet keeps a box's corners rounded by its margin inside these extents;
  // the contact here is against the sharp box the collider describes.
  box.halfExtents = ToGlm(side.halfExtents);
  return box;
}

// The contact with body1 as B, whatever order the pair came in.
ShapeContact ContactOf(const btTransform& body0, const Side& side0, const btTransform& body1, const Side& side1) {
  // At most one side is a box, since each registered pair has a capsule in it. That is why the
  // other side can go to CoreOf unchecked.
  if (side1.box) {
    const Core a = CoreOf(body0, side0);
    return CapsuleBoxContact(a.segment, a.radius, BoxOf(body1, side1));
  }
  const Core b = CoreOf(body1, side1);
  // CapsuleBoxContact takes the box as B, but here it is body0, so the result is turned round.
  // With the box's top at y 1 and a core ending at y 1.4 with radius 0.3, the distance is 0.1 and
  // the normal +y at y 1; swapped, the normal is -y and the point is at y 1.1, on the capsule.
  if (side0.box) return Swapped(CapsuleBoxContact(b.segment, b.radius, BoxOf(body0, side0)));
  const Core a = CoreOf(body0, side0);
  return CapsuleCapsuleContact(a.segment, a.radius, b.segment, b.radius);
}

// The breaking threshold the dispatcher gives a new manifold of the pair,
// known before the pair has one.
btScalar BreakingThreshold(const btCollisionDispatcher& dispatcher, const btCollisionShape* a,
                           const btCollisionShape* b) {
  if ((dispatcher.getDispatcherFlags() & btCollisionDispatcher::CD_USE_RELATIVE_CONTACT_BREAKING_THRESHOLD) == 0) {
    return gContactBreakingThreshold;
  }
  return std::min(a->getContactBreakingThreshold(gContactBreakingThreshold),
                  b->getContactBreakingThreshold(gContactBreakingThreshold));
}

}  // namespace

// The manifold passed in may be null or belong to a compound; ownsManifold_ stays false for
// either, so the destructor releases only one made in Keep. The base class is built first, which
// is what makes m_dispatcher usable in the initialisers.
CapsuleCollisionAlgorithm::CapsuleCollisionAlgorithm(const btCollisionAlgorithmConstructionInfo& info,
                                                     const btCollisionObjectWrapper* body0,
                                                     const btCollisionObjectWrapper* body1)
    : btActivatingCollisionAlgorithm(info, body0, body1),
      manifold_(info.m_manifold),
      breakingThreshold_(BreakingThreshold(*static_cast<btCollisionDispatcher*>(m_dispatcher),
                                           body0->getCollisionShape(), body1->getCollisionShape())) {}

CapsuleCollisionAlgorithm::~CapsuleCollisionAlgorithm() {
  if (ownsManifold_) m_dispatcher->releaseManifold(manifold_);
}

void CapsuleCollisionAlgorithm::processCollision(const btCollisionObjectWrapper* body0,
                                                 const btCollisionObjectWrapper* body1, const btDispatcherInfo&,
                                                 btManifoldResult* resultOut) {
  const ShapeContact contact = ContactOf(body0->getWorldTransform(), Read(side0_, body0->getCollisionShape()),
                                         body1->getWorldTransform(), Read(side1_, body1->getCollisionShape()));
  if (!WantsManifold(contact)) return;
  Keep(contact, body0->getCollisionObject(), body1->getCollisionObject(), *resultOut);
}

void CapsuleCollisionAlgorithm::Collide(const btCollisionObject* body0, const btCollisionObject* body1) {
  const btCollisionShape* shape0 = body0->getCollisionShape();
  const btCollisionShape* shape1 = body1->getCollisionShape();
  const Side& side0 = Read(side0_, shape0);
  const Side& side1 = Read(side1_, shape1);
  ShapeContact contact;
  // For pairs without a box the cores are built here rather than in ContactOf, so that the cheap
  // bounds test can use them first and the exact contact can reuse them.
  if (side0.box || side1.box) {
    contact = ContactOf(body0->getWorldTransform(), side0, body1->getWorldTransform(), side1);
  } else {
    const Core a = CoreOf(body0->getWorldTransform(), side0);
    const Core b = CoreOf(body1->getWorldTransform(), side1);
    // With no point to refresh, a pair surely out of reach has nothing to
    // do: the exact contact would find it so too.
    if (!mayHoldPoints_ && SurelyApart(a.segment, a.radius, b.segment, b.radius, breakingThreshold_)) return;
    contact = CapsuleCapsuleContact(a.segment, a.radius, b.segment, b.radius);
  }
  if (!WantsManifold(contact)) return;
  // Made only for the pairs that keep a point, as Bullet's near callback
  // makes them for every pair.
  const btCollisionObjectWrapper wrap0(nullptr, shape0, body0, body0->getWorldTransform(), -1, -1);
  const btCollisionObjectWrapper wrap1(nullptr, shape1, body1, body1->getWorldTransform(), -1, -1);
  btManifoldResult result(&wrap0, &wrap1);
  Keep(contact, body0, body1, result);
}

// With a threshold of 0.02, a pair 0.05 apart is skipped if its manifold is empty, but goes on if
// the last refresh left points, because only another refresh can drop them.
bool CapsuleCollisionAlgorithm::WantsManifold(const ShapeContact& contact) const {
  // A pair whose boxes overlap but whose shapes stay apart costs no manifold
  // and no visit to one: in a crowd most pairs are like that.
  return contact.distance < breakingThreshold_ || mayHoldPoints_;
}

void CapsuleCollisionAlgorithm::Keep(const ShapeContact& contact, const btCollisionObject* body0,
                                     const btCollisionObject* body1, btManifoldResult& resultOut) {
  if (!manifold_) {
    manifold_ = m_dispatcher->getNewManifold(body0, body1);
    ownsManifold_ = true;
    // The two must agree: this class admits points by its own threshold, while the manifold drops
    // them by the one it was given.
    assert(manifold_->getContactBreakingThreshold() == breakingThreshold_ &&
           "BreakingThreshold must give what the dispatcher gives a new manifold");
  }
  // Has to come first: adding and refreshing both work on the manifold the result holds.
  resultOut.setPersistentManifold(manifold_);
  // Tested again because a pair may be here only to have its old points refreshed.
  if (contact.distance < breakingThreshold_) {
    resultOut.addContactPoint(ToBt(contact.normalOnB), ToBt(contact.pointOnB), contact.distance);
  }
  if (!ownsManifold_) return;  // a shared manifold is refreshed by its owner
  resultOut.refreshContactPoints();
  // Read after the refresh, so a pair whose last point was just dropped can take the early exits
  // from the next step on.
  mayHoldPoints_ = manifold_->getNumContacts() > 0;
}

// The pointer is the whole test, so a shape resized in place would keep its old cached numbers. A
// new pointer resets the side first, or a box flag from the former shape would survive.
const CapsuleCollisionAlgorithm::Side& CapsuleCollisionAlgorithm::Read(Side& side, const btCollisionShape* shape) {
  if (side.shape == shape) return side;
  side = Side{};
  side.shape = shape;
  switch (shape->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE:
      side.box = true;
      side.halfExtents = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
      break;
    case SPHERE_SHAPE_PROXYTYPE:
      side.sphere = true;
      side.radius = static_cast<const btSphereShape*>(shape)->getRadius();
      break;
    // Anything else is taken to be a capsule without a check, which holds only while Register
    // hands over no other shape types.
    default: {
      const auto* capsule = static_cast<const btCapsuleShape*>(shape);
      side.upAxis = capsule->getUpAxis();
      side.radius = capsule->getRadius();
      side.halfHeight = capsule->getHalfHeight();
    }
  }
  return side;
}

// A shared manifold is left out, as it is not this algorithm's to report.
void CapsuleCollisionAlgorithm::getAllContactManifolds(btManifoldArray& manifolds) {
  if (manifold_ && ownsManifold_) manifolds.push_back(manifold_);
}

btCollisionAlgorithm* CapsuleCollisionAlgorithm::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* body0,
    const btCollisionObjectWrapper* body1) {
  // The memory is the dispatcher's, so the object is built in place and must be destroyed and
  // handed back through the dispatcher, not deleted.
  void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CapsuleCollisionAlgorithm));
  return new (memory) CapsuleCollisionAlgorithm(info, body0, body1);
}

void CapsuleCollisionAlgorithm::Register(btCollisionDispatcher& dispatcher, CreateFunc& createFunc) {
  constexpr int kCapsule = CAPSULE_SHAPE_PROXYTYPE;
  // The table is looked up by the ordered pair of types, so both orders are entered; for capsule
  // against capsule the second call just writes the same entry again.
  for (const int other : {CAPSULE_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE}) {
    dispatcher.registerCollisionCreateFunc(kCapsule, other, &createFunc);
    dispatcher.registerCollisionCreateFunc(other, kCapsule, &createFunc);
  }
}

}  // namespace engine::physics
