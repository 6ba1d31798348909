#pragma once

// Internal to engine/physics: contacts that need not go to the solver.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <vector>

namespace engine::physics {

// A manifold is slack when none of its points can push on its own: every
// one touches or stands apart (distance >= 0), its bodies are not closing
// at it, no force (gravity included) or gyroscopic turn acts on them, and it
// carried no impulse last step to warm-start with. A walker standing on the
// ground with its gravity off touches it like that every step.
//
// The solver gives such a point nothing, friction included, for as long as
// no other contact changes its bodies' velocities: each of its rows starts
// at zero and is clamped there. So a slack manifold whose moving bodies no
// solved contact touches is left out of the solve, to the same velocities;
// one on a body that some contact moves is solved as any other, and may in
// turn bring in the slack manifolds of the body on its far side.
class SlackContacts {
 public:
  // Moves the slack manifolds of `manifolds` that no other reaches into
  // the set-aside list, keeping the others in order (the slack ones a
  // contact reaches after them). `objectCount` is the world's number of
  // collision objects: their world array indices mark the bodies reached.
  void SetAside(std::vector<btPersistentManifold*>& manifolds, int objectCount);
  size_t SetAsideCount() const { return aside_.size(); }

 private:
  void Reach(const btPersistentManifold& manifold);
  bool Reached(const btPersistentManifold& manifold) const;

  std::vector<btPersistentManifold*> aside_;
  std::vector<uint8_t> reached_;  // by world array index
};

}  // namespace engine::physics
