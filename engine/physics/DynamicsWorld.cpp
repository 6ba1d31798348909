#include "engine/physics/DynamicsWorld.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include <algorithm>
#include <cstring>

namespace engine::physics {

bool DynamicsWorld::Sweeps(const btCollisionObject& object) const {
  return getDispatchInfo().m_useContinuous && object.getCcdSquareMotionThreshold() != 0;
}

btScalar DynamicsWorld::DampingFactor::Of(btScalar damping, btScalar timeStep) {
  if (damping != damping_ || timeStep != timeStep_) {
    damping_ = damping;
    timeStep_ = timeStep;
    factor_ = btPow(btScalar(1) - damping, timeStep);
  }
  return factor_;
}

void DynamicsWorld::Damp(btRigidBody& body, btScalar timeStep) {
  // As applyDamping does, without Bullet's additional damping, which none
  // of our bodies asks for. The power is the dear part, and the bodies of a
  // crowd share their dampings: each is worked out once for a run of them.
  body.setLinearVelocity(body.getLinearVelocity() * linearDamping_.Of(body.getLinearDamping(), timeStep));
  body.setAngularVelocity(body.getAngularVelocity() * angularDamping_.Of(body.getAngularDamping(), timeStep));
}

void DynamicsWorld::predictUnconstraintMotion(btScalar timeStep) {
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* body = m_nonStaticRigidBodies[i];
    if (body->isStaticOrKinematicObject()) continue;
    // The velocities are integrated in the solver; damping comes first.
    Damp(*body, timeStep);
    // A body that never sweeps is heading nowhere the bounds must cover: the
    // pose it moves to is worked out once, after the solver.
    if (Sweeps(*body)) {
      body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
    } else {
      body->setInterpolationWorldTransform(body->getWorldTransform());
    }
  }
}

void DynamicsWorld::createPredictiveContacts(btScalar timeStep) {
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    if (Sweeps(*m_nonStaticRigidBodies[i])) {
      // Someone sweeps: Bullet's own pass, as it stands.
      btDiscreteDynamicsWorld::createPredictiveContacts(timeStep);
      return;
    }
  }
  // What Bullet's pass leaves behind when no body sweeps.
  releasePredictiveContacts();
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) m_nonStaticRigidBodies[i]->setHitFraction(1);
}

namespace {

// Awake and moving, or kept from sleeping: such a body keeps its island
// awake.
bool KeepsAwake(int state) { return state == ACTIVE_TAG || state == DISABLE_DEACTIVATION; }

bool ReadyToSleep(int state) { return state == WANTS_DEACTIVATION || state == ISLAND_SLEEPING; }

// What the pass over the manifolds reads of one: its first point and the
// count and bodies behind the points.
void PrefetchManifold(const btPersistentManifold& manifold) {
  __builtin_prefetch(&manifold.getContactPoint(0).m_distance1);
  __builtin_prefetch(reinterpret_cast<const char*>(&manifold) + sizeof(btPersistentManifold) - 40);
}

// The lines of Bullet's collision object that pass reads: the flags,
// activation state, island tag and world index (the fourth and fifth), and a
// rigid body's mass (the eighth).
void PrefetchBody(const btCollisionObject* object) {
  const auto* bytes = reinterpret_cast<const char*>(object);
  for (const size_t line : {3, 4, 7}) __builtin_prefetch(bytes + 64 * line);
}

// Fetches ahead of a pass over the manifolds in the dispatcher's order: they
// lie spread over memory, and so do their bodies, each read little. A
// manifold's bodies are fetched once its own fetch has had time to land.
void PrefetchAhead(btDispatcher& dispatcher, int m, int count) {
  constexpr int kAhead = 4;
  if (m + 2 * kAhead < count) PrefetchManifold(*dispatcher.getManifoldByIndexInternal(m + 2 * kAhead));
  if (m + kAhead < count) {
    const btPersistentManifold& next = *dispatcher.getManifoldByIndexInternal(m + kAhead);
    PrefetchBody(next.getBody0());
    PrefetchBody(next.getBody1());
  }
}

}  // namespace

bool DynamicsWorld::NeedsIslands() {
  loners_.clear();
  if (getNumConstraints() > 0 || m_predictiveManifolds.size() > 0) return true;
  // An island sleeps only when none of its bodies keeps it awake; with all
  // of them so, none does, however they are joined.
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* body = m_nonStaticRigidBodies[i];
    if (body->isStaticOrKinematicObject()) continue;
    const int state = body->getActivationState();
    if (KeepsAwake(state)) continue;
    if (!ReadyToSleep(state)) return true;
    loners_.push_back(body);
  }
  if (loners_.empty()) return false;
  // A body ready to sleep that no pair joins to another dynamic body is an
  // island of its own, and sleeps whatever the others do (a box come to
  // rest away from a crowd). Any other is left to Bullet's islands. The
  // pairs are told by their proxies, so that only a loner's pairs reach
  // for a body; past a few loners, Bullet's union of the pairs is cheaper
  // than looking each pair's proxies up among them.
  constexpr size_t kMostLoners = 8;
  if (loners_.size() > kMostLoners) return true;
  lonerProxies_.clear();
  for (const btRigidBody* loner : loners_) lonerProxies_.push_back(loner->getBroadphaseHandle());
  std::sort(lonerProxies_.begin(), lonerProxies_.end());
  const auto isLoner = [this](const btBroadphaseProxy* proxy) {
    return std::binary_search(lonerProxies_.begin(), lonerProxies_.end(), proxy);
  };
  btOverlappingPairCache* pairs = getPairCache();
  const btBroadphasePair* pair = pairs->getOverlappingPairArrayPtr();
  for (int i = 0; i < pairs->getNumOverlappingPairs(); ++i) {
    const bool first = isLoner(pair[i].m_pProxy0);
    const bool second = isLoner(pair[i].m_pProxy1);
    if (!first && !second) continue;
    if (first && second) return true;  // an island of two
    const btBroadphaseProxy* other = first ? pair[i].m_pProxy1 : pair[i].m_pProxy0;
    if (!static_cast<const btCollisionObject*>(other->m_clientObject)->isStaticOrKinematicObject()) return true;
  }
  return false;
}

void DynamicsWorld::calculateSimulationIslands() {
  islandsBuilt_ = NeedsIslands();
  if (islandsBuilt_) {
    btDiscreteDynamicsWorld::calculateSimulationIslands();
    return;
  }
  // What the island pass leaves on a body besides its island: no solver
  // body yet, and the whole step ahead of it.
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    m_nonStaticRigidBodies[i]->setCompanionId(-1);
    m_nonStaticRigidBodies[i]->setHitFraction(1);
  }
}

void DynamicsWorld::solveConstraints(btContactSolverInfo& solverInfo) {
  btSimulationIslandManager& islands = *m_islandManager;
  if (getNumConstraints() > 0) {
    // A joint belongs to its island's batch: Bullet's own pass.
    islands.setSplitIslands(true);
    btDiscreteDynamicsWorld::solveConstraints(solverInfo);
    return;
  }
  btDispatcher* dispatcher = getDispatcher();
  m_constraintSolver->prepareSolve(getNumCollisionObjects(), dispatcher->getNumManifolds());
  if (islandsBuilt_) {
    // Unsplit, the island pass settles who sleeps without also listing the
    // manifolds island by island; GatherAwake lists them once.
    islands.setSplitIslands(false);
    islands.buildIslands(dispatcher, this);
    GatherAwake();
  } else {
    GatherAllAwake();
  }
  slack_.Finish(awakeManifolds_);
  m_constraintSolver->solveGroup(awakeBodies_.data(), static_cast<int>(awakeBodies_.size()), awakeManifolds_.data(),
                                 static_cast<int>(awakeManifolds_.size()), nullptr, 0, solverInfo, m_debugDrawer,
                                 dispatcher);
  m_constraintSolver->allSolved(solverInfo, m_debugDrawer);
}

void DynamicsWorld::GatherAwake() {
  // An island is solved when any of its bodies is awake, with all of them.
  btUnionFind& find = m_islandManager->getUnionFind();
  const int elements = find.getNumElements();
  islandAwake_.assign(static_cast<size_t>(elements), 0);
  for (int e = 0; e < elements; ++e) {
    if (m_collisionObjects[find.getElement(e).m_sz]->isActive()) islandAwake_[find.getElement(e).m_id] = 1;
  }
  awakeBodies_.clear();
  for (int e = 0; e < elements; ++e) {
    if (islandAwake_[find.getElement(e).m_id]) awakeBodies_.push_back(m_collisionObjects[find.getElement(e).m_sz]);
  }
  // The manifolds Bullet's island pass keeps: not both sides asleep, both
  // answering contacts, in an island being solved. An empty one would only
  // cost the solver a visit, a slack one only if nothing reaches it.
  awakeManifolds_.clear();
  slack_.Begin(getNumCollisionObjects());
  btDispatcher* dispatcher = getDispatcher();
  const int count = dispatcher->getNumManifolds();
  for (int m = 0; m < count; ++m) {
    btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(m);
    if (manifold->getNumContacts() == 0) continue;
    const btCollisionObject* a = manifold->getBody0();
    const btCollisionObject* b = manifold->getBody1();
    if (a->getActivationState() == ISLAND_SLEEPING && b->getActivationState() == ISLAND_SLEEPING) continue;
    if (!dispatcher->needsResponse(a, b)) continue;
    const int island = a->getIslandTag() >= 0 ? a->getIslandTag() : b->getIslandTag();
    if (island >= 0 && islandAwake_[island] && !slack_.TrySetAside(manifold)) awakeManifolds_.push_back(manifold);
  }
}

void DynamicsWorld::WakeTouched(btPersistentManifold& manifold) const {
  if (manifold.getNumContacts() == 0 && getDispatchInfo().m_deterministicOverlappingPairs) return;
  btCollisionObject* a = const_cast<btCollisionObject*>(manifold.getBody0());
  btCollisionObject* b = const_cast<btCollisionObject*>(manifold.getBody1());
  const bool aSleeps = a->getActivationState() == ISLAND_SLEEPING;
  const bool bSleeps = b->getActivationState() == ISLAND_SLEEPING;
  if (aSleeps && bSleeps) return;
  // Even with no point in touch yet, and it restarts the count towards sleep.
  if (a->isKinematicObject() && !aSleeps && a->hasContactResponse()) b->activate();
  if (b->isKinematicObject() && !bSleeps && b->hasContactResponse()) a->activate();
}

void DynamicsWorld::GatherAllAwake() {
  btDispatcher* dispatcher = getDispatcher();
  const int count = dispatcher->getNumManifolds();
  // The loners sleep, as their islands would, before anything wakes them:
  // then every wake comes first, so that a woken loner's contacts are kept.
  for (btRigidBody* loner : loners_) loner->setActivationState(ISLAND_SLEEPING);
  const bool wakeFirst = !loners_.empty();
  if (wakeFirst) {
    for (int m = 0; m < count; ++m) {
      PrefetchAhead(*dispatcher, m, count);
      WakeTouched(*dispatcher->getManifoldByIndexInternal(m));
    }
  }
  awakeBodies_.clear();
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* body = m_nonStaticRigidBodies[i];
    if (!body->isStaticOrKinematicObject() && body->isActive()) awakeBodies_.push_back(body);
  }
  awakeManifolds_.clear();
  slack_.Begin(getNumCollisionObjects());
  for (int m = 0; m < count; ++m) {
    PrefetchAhead(*dispatcher, m, count);
    btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(m);
    if (!wakeFirst) WakeTouched(*manifold);
    if (manifold->getNumContacts() == 0) continue;
    const btCollisionObject* a = manifold->getBody0();
    const btCollisionObject* b = manifold->getBody1();
    if (a->getActivationState() == ISLAND_SLEEPING && b->getActivationState() == ISLAND_SLEEPING) continue;
    if (!dispatcher->needsResponse(a, b)) continue;
    // Only a contact with a dynamic side has an island; it is solved with
    // that side's, awake unless it is a loner left asleep.
    const btCollisionObject* own = a->isStaticOrKinematicObject() ? b : a;
    if (own->isStaticOrKinematicObject() || !own->isActive()) continue;
    if (!slack_.TrySetAside(manifold)) awakeManifolds_.push_back(manifold);
  }
}

void DynamicsWorld::updateAabbs() {
  for (int i = 0; i < m_collisionObjects.size(); ++i) {
    btCollisionObject* object = m_collisionObjects[i];
    if (!m_forceUpdateAllAabbs && !object->isActive()) continue;
    if (!UpdateCapsuleBounds(*object)) updateSingleAabb(object);
  }
}

namespace {

// A capsule's bounds at a pose, from its half extents along the local axes.
void CapsuleBounds(const btVector3& halfExtents, const btTransform& pose, btVector3& low, btVector3& high) {
  const btMatrix3x3 turned = pose.getBasis().absolute();
  const btVector3 extent = halfExtents.dot3(turned[0], turned[1], turned[2]);
  low = pose.getOrigin() - extent;
  high = pose.getOrigin() + extent;
}

}  // namespace

bool DynamicsWorld::UpdateCapsuleBounds(btCollisionObject& object) {
  const btCollisionShape* shape = object.getCollisionShape();
  if (shape->getShapeType() != CAPSULE_SHAPE_PROXYTYPE || !getDispatchInfo().m_useContinuous ||
      object.getInternalType() != btCollisionObject::CO_RIGID_BODY || object.isStaticOrKinematicObject()) {
    return false;
  }
  // The capsule's own bounds, worked out as btCapsuleShape::getAabb does,
  // to the bit. Its half extents are built with a write to the up axis by
  // index, which the load of the whole vector waits behind; built by lanes,
  // they are the same numbers without the wait, and serve both poses.
  const auto* capsule = static_cast<const btCapsuleShape*>(shape);
  const btScalar radius = capsule->getRadius();
  const btScalar along = radius + capsule->getHalfHeight();
  const int up = capsule->getUpAxis();
  const btVector3 halfExtents(up == 0 ? along : radius, up == 1 ? along : radius, up == 2 ? along : radius);
  btVector3 low, high;
  CapsuleBounds(halfExtents, object.getWorldTransform(), low, high);
  // Widened by the contact threshold, and over both the pose and the one the
  // body is heading for, as Bullet does for bodies that may sweep.
  const btVector3 reach(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
  low -= reach;
  high += reach;
  // A body that never sweeps is heading for the pose it holds: the same
  // bounds again.
  const btTransform& heading = object.getInterpolationWorldTransform();
  if (std::memcmp(&heading, &object.getWorldTransform(), sizeof(btTransform)) != 0) {
    btVector3 predictedLow, predictedHigh;
    CapsuleBounds(halfExtents, heading, predictedLow, predictedHigh);
    predictedLow -= reach;
    predictedHigh += reach;
    low.setMin(predictedLow);
    high.setMax(predictedHigh);
  }
  if (!((high - low).length2() < btScalar(1e12))) return false;
  m_broadphasePairCache->setAabb(object.getBroadphaseHandle(), low, high, m_dispatcher1);
  return true;
}

}  // namespace engine::physics
