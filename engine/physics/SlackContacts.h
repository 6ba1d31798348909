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

  // SetAside in pieces, for a caller that lists the manifolds itself: Begin,
  // then TrySetAside for each manifold in order, appending to the solve's
  // list those it keeps (false), then Finish on that list.
  void Begin(int objectCount);
  bool TrySetAside(btPersistentManifold* manifold);
  void Finish(std::vector<btPersistentManifold*>& manifolds);

 private:
  // A set-aside manifold and the world array indices of its bodies that
  // take impulses (-1 for one that does not): what the rounds of Finish
  // read, without going back to the bodies.
  struct Aside {
    btPersistentManifold* manifold;
    int body0;
    int body1;
  };

  void Reach(int body) {
    if (body >= 0) reached_[static_cast<size_t>(body)] = 1;
  }
  bool Reached(int body) const { return body >= 0 && reached_[static_cast<size_t>(body)]; }

  std::vector<Aside> aside_;
  std::vector<uint8_t> reached_;  // by world array index
};

}  // namespace engine::physics
