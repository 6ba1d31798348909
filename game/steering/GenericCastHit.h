#pragma once

#include <glm/glm.hpp>

#include "engine/physics/PhysicsSystem.h"

namespace game {

// Where one whisker met something: the contact point and the surface normal
// there, in world space. All zero when nothing was hit.
struct GenericCastHit {
  glm::vec3 point{0};
  glm::vec3 normal{0};

  GenericCastHit() = default;
  explicit GenericCastHit(const engine::RaycastHit& hit) : point(hit.point), normal(hit.normal) {}
  // From a hit in the x-y plane of a flat scene: z = 0.
  GenericCastHit(const glm::vec2& point2D, const glm::vec2& normal2D)
      : point(point2D, 0), normal(normal2D, 0) {}
};

}  // namespace game
