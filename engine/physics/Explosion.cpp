/*
 * Reduces an explosion to one force vector and the point it acts on, or to nothing.
 */
#include "engine/physics/Explosion.h"

#include <cmath>

namespace engine::physics {

std::optional<ExplosionPush> ComputeExplosion(const WorldShape& collider,
                                              const glm::vec3& centreOfMass, float force,
                                              const glm::vec3& centre, float radius,
                                              float upwardsModifier) {
  bool inside = false;
  glm::vec3 point = ClosestPoint(collider, centre, inside);
  // The distance is then measured to the centre of mass, so the falloff and the radius cut-off
  // still apply.
  if (inside) point = centreOfMass;
  const float distance = glm::length(point - centre);
  if (radius > 0.0f && distance >= radius) return std::nullopt;
  // Force 100 with radius 10 at distance 4 gives 100 * (1 - 0.4) = 60.
  const float strength = radius > 0.0f ? force * (1.0f - distance / radius) : force;
  const glm::vec3 lowered = centre - glm::vec3(0.0f, upwardsModifier, 0.0f);
  const glm::vec3 dir = point - lowered;
  const float len = glm::length(dir);
  // Keeps the division below from using a near-zero length.
  if (len < 1e-6f) return std::nullopt;
  return ExplosionPush{dir * (strength / len), point};
}

}  // namespace engine::physics
