#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"
#include "game/flow/ILevelComponent.h"

namespace game {

class ObstacleBaseController;

// The obstacle registry of one rescue level, on the parent of its obstacles.
class ObstacleManager : public engine::Component, public ILevelComponent {
 public:
  // The active obstacles on this object and below it, in hierarchy order,
  // collected once at creation.
  std::vector<engine::Handle<ObstacleBaseController>> obstacleBaseControllers;

  static void Reflect(engine::FieldBuilder<ObstacleManager>& /*f*/) {}

  void Awake() override;
  void PublishTo(LevelManager& manager) override;

  // Every obstacle back, active, at its starting pose, in registry order.
  void ResetPositions();
  // The obstacles of exactly the component type `type` (our obstacle
  // classes are leaves of their hierarchy, so this is "a value of that type
  // could be assigned to it") that are active in the scene and strictly
  // closer than radius to pos, in registry order.
  std::vector<ObstacleBaseController*> GetObstaclesWithinRadius(const engine::ComponentType& type, const glm::vec3& pos,
                                                                float radius) const;
  template <class T>
  std::vector<ObstacleBaseController*> GetObstaclesWithinRadius(const glm::vec3& pos, float radius) const {
    return GetObstaclesWithinRadius(engine::ComponentType::Of<T>(), pos, radius);
  }
};

}  // namespace game
