#include "engine/physics/ContactSolver.h"

#include <algorithm>

namespace engine::physics {
namespace {

// What converting a manifold reads of it first: its first point and the
// count and bodies behind the points.
void PrefetchManifold(const btPersistentManifold& manifold) {
  __builtin_prefetch(&manifold.getContactPoint(0).m_distance1);
  __builtin_prefetch(reinterpret_cast<const char*>(&manifold) + sizeof(btPersistentManifold) - 40);
}

// The lines of Bullet's collision object a contact's rows read: its solver
// body's index and its type (the fourth and fifth), and a rigid body's
// inertia, velocities and mass (the sixth to the eighth).
void PrefetchBody(const btCollisionObject* object) {
  const auto* bytes = reinterpret_cast<const char*>(object);
  for (const size_t line : {3, 4, 5, 6, 7}) __builtin_prefetch(bytes + 64 * line);
}

}  // namespace

void ContactSolver::convertContacts(btPersistentManifold** manifolds, int numManifolds,
                                    const btContactSolverInfo& info) {
  // The manifolds lie spread over memory, and so do their bodies: fetched
  // some ahead, the waits overlap. A manifold's bodies are fetched once its
  // own fetch has had time to land.
  constexpr int kAhead = 4;
  for (int m = 0; m < numManifolds; ++m) {
    if (m + 2 * kAhead < numManifolds) PrefetchManifold(*manifolds[m + 2 * kAhead]);
    if (m + kAhead < numManifolds) {
      PrefetchBody(manifolds[m + kAhead]->getBody0());
      PrefetchBody(manifolds[m + kAhead]->getBody1());
    }
    convertContact(manifolds[m], info);
  }
}

void ContactSolver::solveGroupCacheFriendlySplitImpulseIterations(btCollisionObject** bodies, int numBodies,
                                                                  btPersistentManifold** manifolds, int numManifolds,
                                                                  btTypedConstraint** constraints, int numConstraints,
                                                                  const btContactSolverInfo& info,
                                                                  btIDebugDraw* debugDrawer) {
  if (!info.m_splitImpulse) return;
  if (info.m_solverMode & SOLVER_INTERLEAVE_CONTACT_AND_FRICTION_CONSTRAINTS) {
    btSequentialImpulseConstraintSolver::solveGroupCacheFriendlySplitImpulseIterations(
        bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, debugDrawer);
    return;
  }
  pushing_.clear();
  for (int j = 0; j < m_tmpSolverContactConstraintPool.size(); ++j) {
    const btSolverConstraint& row = m_tmpSolverContactConstraintPool[m_orderTmpConstraintPool[j]];
    if (row.m_rhsPenetration != 0) pushing_.push_back(&row);
  }
  if (pushing_.empty()) return;
  for (int iteration = 0; iteration < info.m_numIterations; ++iteration) {
    btScalar residual = 0;
    for (const btSolverConstraint* row : pushing_) {
      const btScalar r = m_resolveSplitPenetrationImpulse(m_tmpSolverBodyPool[row->m_solverBodyIdA],
                                                          m_tmpSolverBodyPool[row->m_solverBodyIdB], *row);
      residual = std::max(residual, r * r);
    }
    if (residual <= info.m_leastSquaresResidualThreshold) break;
  }
}

}  // namespace engine::physics
