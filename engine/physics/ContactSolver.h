#pragma once

// Internal to engine/physics: Bullet's sequential impulse solver, with the
// passes that push penetrating contacts apart trimmed to those contacts.

#include <btBulletDynamicsCommon.h>

#include <vector>

namespace engine::physics {

// Solves as btSequentialImpulseConstraintSolver does, to the bit. Only
// contacts deeper than the split threshold carry a push of their own (the
// others' push is zero and the pass leaves them as they are), so the push
// passes visit those alone, in the same order, and none at all when no
// contact is that deep: in a crowd on the move, the usual step. Contacts
// are converted to rows in the same order, their manifolds and bodies
// fetched some manifolds ahead.
class ContactSolver : public btSequentialImpulseConstraintSolver {
 protected:
  void convertContacts(btPersistentManifold** manifolds, int numManifolds, const btContactSolverInfo& info) override;
  void solveGroupCacheFriendlySplitImpulseIterations(btCollisionObject** bodies, int numBodies,
                                                     btPersistentManifold** manifolds, int numManifolds,
                                                     btTypedConstraint** constraints, int numConstraints,
                                                     const btContactSolverInfo& info,
                                                     btIDebugDraw* debugDrawer) override;

 private:
  std::vector<const btSolverConstraint*> pushing_;
};

}  // namespace engine::physics
