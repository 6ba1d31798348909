#pragma once

// Internal to engine/physics: where and how hard an explosion pushes a body.

#include <optional>

#include <glm/glm.hpp>

#include "engine/physics/ScaledShape.h"

namespace engine::physics {

struct ExplosionPush {
  glm::vec3 force{0.0f};  // to be applied at `point` in the caller's force mode
  glm::vec3 point{0.0f};
};

// The push is applied at the collider's point closest to the centre (the
// centre of mass when the centre lies inside the collider), directed from the
// centre lowered by upwardsModifier toward that point. Its strength falls off
// linearly with the distance from the real (not lowered) centre to that
// point, reaching zero at the radius; radius 0 means full strength anywhere.
// Returns nothing for a body beyond the radius or a degenerate direction.
std::optional<ExplosionPush> ComputeExplosion(const WorldShape& collider,
                                              const glm::vec3& centreOfMass, float force,
                                              const glm::vec3& centre, float radius,
                                              float upwardsModifier);

}  // namespace engine::physics
