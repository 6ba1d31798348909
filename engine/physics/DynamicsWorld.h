#pragma once

// Internal to engine/physics: Bullet's discrete dynamics world, with the step
// trimmed of work our bodies never need.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <vector>

#include "engine/physics/SlackContacts.h"

namespace engine::physics {

// Steps as btDiscreteDynamicsWorld does, by the same rules. The differences
// are in cost, and in the order contacts reach the solver (which far pairs
// the broadphase holds, one batch instead of island by island):
// - Bullet predicts every body's motion twice each step before it moves it:
//   once for bounds that cover the whole move, once to find the bodies fast
//   enough for a swept contact. Both serve swept contacts alone, so bodies
//   without a swept-contact threshold (all of ours) skip them: their
//   predicted pose is their pose, and their bounds cover only that. The
//   contacts are found at the pose either way, within the contact threshold
//   the bounds are widened by.
// - The bounds of moving capsules (every enemy of a crowd) are refreshed
//   without two calls through the shape and one through the world each.
// - Without joints, the contacts of every awake island go to the solver in
//   one batch, in the dispatcher's order: islands share no body, so solving
//   them together is solving each, without sorting the manifolds by island
//   first. Islands still decide who sleeps. Slack contacts that nothing
//   else reaches (SlackContacts.h) are left out: the solver would give them
//   nothing.
// - Islands decide nothing but who falls asleep. While no dynamic body is
//   ready to (every one awake and still moving, or kept from sleeping),
//   no island can, so they are not worked out at all: a crowd on the move
//   skips the union of every broadphase pair and the sort of its bodies.
//   Bodies ready to sleep that no pair joins to another dynamic body (a
//   box at rest on the ground) are islands of their own and sleep without
//   them too.
// - Damping's factor is worked out once for a run of bodies that share it.
//   Bullet's additional damping is not applied: none of our bodies asks for
//   it (PhysicsWorld never sets it).
class DynamicsWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

  void updateAabbs() override;
  void solveConstraints(btContactSolverInfo& solverInfo) override;

 protected:
  void predictUnconstraintMotion(btScalar timeStep) override;
  void createPredictiveContacts(btScalar timeStep) override;
  void calculateSimulationIslands() override;

 private:
  // The factor a velocity keeps over a step of its damping, kept for the
  // next body with the same damping and step.
  class DampingFactor {
   public:
    btScalar Of(btScalar damping, btScalar timeStep);

   private:
    btScalar damping_ = -1;  // none yet
    btScalar timeStep_ = 0;
    btScalar factor_ = 1;
  };

  void Damp(btRigidBody& body, btScalar timeStep);
  // Refreshes the broadphase bounds of a moving capsule to the bit as
  // updateSingleAabb does; false, having done nothing, for any other object
  // or when the bounds have run away (Bullet's own path then reports it).
  bool UpdateCapsuleBounds(btCollisionObject& object);
  // Whether the body may take a swept contact this step, as Bullet decides.
  bool Sweeps(const btCollisionObject& object) const;
  // Whether the islands must be built as Bullet builds them this step: a
  // joint or a swept contact joins bodies, or a body ready to sleep is
  // joined to another dynamic one. Lists the loners otherwise.
  bool NeedsIslands();
  // Fills awakeBodies_ and awakeManifolds_ with what Bullet's island pass
  // would hand the solver, once the islands are built, the slack manifolds
  // set aside in slack_ as they come (its Finish brings in those reached).
  void GatherAwake();
  // The same without islands: the loners fall asleep, what a moving
  // kinematic body touches wakes, as in the island pass, and every other
  // dynamic body is awake.
  void GatherAllAwake();
  // Wakes the other side of a manifold whose one side is a moving kinematic
  // body that answers contacts.
  void WakeTouched(btPersistentManifold& manifold) const;

  bool islandsBuilt_ = false;                           // this step's, by calculateSimulationIslands
  std::vector<btRigidBody*> loners_;                    // ready to sleep, islands of their own
  std::vector<const btBroadphaseProxy*> lonerProxies_;  // theirs, sorted
  std::vector<uint8_t> islandAwake_;                    // by island id
  std::vector<btCollisionObject*> awakeBodies_;
  std::vector<btPersistentManifold*> awakeManifolds_;
  SlackContacts slack_;
  DampingFactor linearDamping_;
  DampingFactor angularDamping_;
};

}  // namespace engine::physics
