#pragma once

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"

namespace game {

// Scaling an object about a point, at once.
class ScaleUtil {
 public:
  static void ScaleAround(engine::GameObject& target, const glm::vec3& pivot, const glm::vec3& newScale);
  static void ScaleAroundRelative(engine::GameObject& target, const glm::vec3& pivot, const glm::vec3& scaleFactor);
};

}  // namespace game
