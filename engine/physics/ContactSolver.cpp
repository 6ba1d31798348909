#include "engine/physics/ContactSolver.h"

#include <algorithm>

namespace engine::physics {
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
