#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace game {

// The rectangle of an area, taken at creation from the corners of the flat
// 11 x 11 grid mesh on the same object (vertices 0, 10, 110, 120). The object
// must not be turned about the vertical axis.
class SpawnAreaBoundaries : public engine::Component {
 public:
  static SpawnAreaBoundaries* Instance;

  glm::vec3 BottomLeftCorner{0};
  glm::vec3 TopRightCorner{0};

  void Awake() override;
  void OnDestroy() override;

  glm::vec3 GetBottomLeftCorner();
  glm::vec3 GetTopRightCorner();

 private:
  std::vector<glm::vec3> corners;
};

}  // namespace game
