/*
 * Turns four vertices of a grid mesh into world-space corners once, in Awake, and offers two
 * opposite ones as the area's limits. Instance points to the area that woke last.
 */
#include "game/leaves/SpawnAreaBoundaries.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"

namespace game {

SpawnAreaBoundaries* SpawnAreaBoundaries::Instance = nullptr;

void SpawnAreaBoundaries::Awake() {
  Instance = this;
  auto* filter = GetComponent<engine::render::MeshFilter>();
  if (!filter || !filter->mesh || filter->mesh->vertices.size() < 121) {
    // Scene data fault: say so once and leave the corners at the object.
    engine::Log::Warning("SpawnAreaBoundaries on '" + gameObject().Name() +
                         "' needs an 11 x 11 grid mesh (at least 121 vertices)");
    // Four equal entries keep the indexes below valid; the area then has no size.
    corners.assign(4, transform().Position());
  } else {
    for (size_t i : {size_t{0}, size_t{10}, size_t{110}, size_t{120}})
      corners.push_back(transform().TransformPoint(filter->mesh->vertices[i]));
  }
  // Entry 3 came from vertex 120, entry 0 from vertex 0.
  BottomLeftCorner = corners[3];
  TopRightCorner = corners[0];
}

void SpawnAreaBoundaries::OnDestroy() {
  // A newer area may have taken Instance over, and must keep it.
  if (Instance == this) Instance = nullptr;
}

glm::vec3 SpawnAreaBoundaries::GetBottomLeftCorner() {
  BottomLeftCorner = corners.size() == 4 ? corners[3] : BottomLeftCorner;
  TopRightCorner = corners.size() == 4 ? corners[0] : TopRightCorner;
  return BottomLeftCorner;
}

glm::vec3 SpawnAreaBoundaries::GetTopRightCorner() {
  GetBottomLeftCorner();
  return TopRightCorner;
}

}  // namespace game
