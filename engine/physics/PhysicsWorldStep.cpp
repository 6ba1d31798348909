#include <cassert>

#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine::physics {

void PhysicsWorld::Step(float dt) {
  assert(dt > 0.0f && "Step: dt must be positive; skip the step while time stands still");
  Impl& w = *impl_;
  // Runs before the queued moves are applied, so a move requested in this callback takes effect in
  // the same step.
  if (w.preStep) w.preStep(dt);
  w.ApplyPendingMoves();
  // One step, no substeps: the caller owns the accumulator.
  w.world.stepSimulation(dt, 0, dt);
  // Only the flag is set, so a step with no cast after it costs no rebuild.
  w.castMoversStale = true;
  w.GatherContacts();
}

void PhysicsWorld::Impl::ApplyPendingMoves() {
  for (const BodyId id : pendingMoves) {
    BodySlot* s = Find(id);
    if (!s) continue;
    // The current pose fills in what was not queued; a body moved and turned
    // both needs none of it.
    const bool whole = s->hasMovePosition && s->hasMoveRotation;
    const Pose now = whole ? Pose{} : PoseOf(*s);
    const glm::quat rotation = s->hasMoveRotation ? s->bullet->moveRotation : now.rotation;
    const glm::vec3 position = s->hasMovePosition ? s->bullet->movePosition : now.position;
    s->moveQueued = s->hasMovePosition = s->hasMoveRotation = false;
    btRigidBody* rb = s->Rigid();
    if (!s->enabled || !rb) continue;
    const btTransform t = ColliderTransform(*s, position, rotation);
    rb->setWorldTransform(t);
    if (s->kind == BodyKind::Dynamic) {
      rb->setInterpolationWorldTransform(t);
      rb->activate(true);
    }
    // A kinematic body keeps its previous transform as the interpolation
    // one: the step derives its velocity from the difference.
  }
  pendingMoves.clear();
}

void PhysicsWorld::Impl::GatherContacts() {
  tracker.BeginStep();
  GatherManifolds();
  GatherBulkTouches();
  // Each touch carries its bodies' stamps from when it was added; the callback supplies the
  // present ones. A stamp that differs shows that the body has left the world in between.
  tracker.Finish(events, [this](uint32_t index) { return slots[index].contactStamp; });
}

Touch& PhysicsWorld::Impl::AddTouch(uint32_t i, uint32_t j, bool& swapped) {
  // Made where the tracker keeps it, and its points written there: a touch
  // with its points is large.
  Touch& t = tracker.Add();
  swapped = i > j;
  if (swapped) std::swap(i, j);
  const BodySlot& a = slots[i];
  const BodySlot& b = slots[j];
  t.a = IdOf(i);
  t.b = IdOf(j);
  t.userA = a.userData;
  t.userB = b.userData;
  t.stampA = a.contactStamp;
  t.stampB = b.contactStamp;
  t.trigger = a.isTrigger || b.isTrigger;
  return t;
}

namespace {

// Manifolds keep points within the breaking distance, and stale ones after
// separation: only a negative distance is a touch.
bool HoldsTouch(const btPersistentManifold& manifold) {
  for (int c = 0; c < manifold.getNumContacts(); ++c) {
    if (manifold.getContactPoint(c).getDistance() < 0.0f) return true;
  }
  return false;
}

// What HoldsTouch reads of a manifold: the first point's distance (its
// place is there with no point in it), and the count and bodies behind the
// points.
void PrefetchHeadAndFirstPoint(const btPersistentManifold& manifold) {
  const btManifoldPoint& first = manifold.getContactPoint(0);
  __builtin_prefetch(&first.m_distance1);
  __builtin_prefetch(reinterpret_cast<const char*>(&manifold) + sizeof(btPersistentManifold) - 40);
}

}  // namespace

void PhysicsWorld::Impl::GatherManifolds() {
  const int count = dispatcher.getNumManifolds();
  // The manifolds lie spread over memory and each is read little: fetched
  // some ahead, the waits overlap.
  constexpr int kAhead = 4;
  for (int m = 0; m < count; ++m) {
    if (m + kAhead < count) PrefetchHeadAndFirstPoint(*dispatcher.getManifoldByIndexInternal(m + kAhead));
    const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
    // Most manifolds of a crowd hold no touch: they cost neither a touch
    // made up nor a look at their bodies.
    if (!HoldsTouch(*manifold)) continue;
    const int i = manifold->getBody0()->getUserIndex();
    const int j = manifold->getBody1()->getUserIndex();
    if (i < 0 || j < 0) continue;
    bool swapped = false;
    Touch& t = AddTouch(static_cast<uint32_t>(i), static_cast<uint32_t>(j), swapped);
    for (int c = 0; c < manifold->getNumContacts() && t.pointCount < t.points.size(); ++c) {
      const btManifoldPoint& p = manifold->getContactPoint(c);
      if (p.getDistance() >= 0.0f) continue;
      ContactPoint& out = t.points[t.pointCount++];
      out.position = ToGlm((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
      // Bullet's normal points from body1 toward body0; the touch's from b
      // toward a.
      const glm::vec3 normal = ToGlm(p.m_normalWorldOnB);
      out.normal = swapped ? -normal : normal;
      out.separation = p.getDistance();
    }
  }
}

void PhysicsWorld::Impl::GatherBulkTouches() {
  if (!bulk.HasEnabled()) return;
  const bool bulkTriggers = bulk.TriggerCount() > 0;
  for (const uint32_t index : probes) {
    const BodySlot& s = slots[index];
    if (!s.isTrigger && !bulkTriggers) continue;
    const WorldShape shape = WorldShapeOf(s);
    const uint32_t mask = layers.Mask(s.layer);
    bulk.ForEachOverlapping(Bounds(shape), [&](int32_t, const BulkBox& box) {
      if ((mask & LayerMatrix::Bit(box.layer)) == 0) return;
      if (!s.isTrigger && !box.isTrigger) return;
      bool swapped = false;
      if (Touches(shape, box.box)) AddTouch(index, box.owner, swapped);
    });
  }
}

}  // namespace engine::physics
