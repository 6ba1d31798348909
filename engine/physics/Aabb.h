#pragma once

#include <glm/glm.hpp>

namespace engine::physics {

// An axis-aligned box in world space, min <= max on every axis.
struct Aabb {
  glm::vec3 min{0.0f};
  glm::vec3 max{0.0f};

  bool Overlaps(const Aabb& other) const {
    return min.x <= other.max.x && other.min.x <= max.x && min.y <= other.max.y &&
           other.min.y <= max.y && min.z <= other.max.z && other.min.z <= max.z;
  }
  Aabb Expanded(float by) const { return {min - glm::vec3(by), max + glm::vec3(by)}; }
};

}  // namespace engine::physics
