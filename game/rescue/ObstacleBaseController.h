#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace game {

class ObstacleManager;

// A physical obstacle of a rescue level (with a rigid body and a collider),
// registered with the ObstacleManager above it. A contact with an object
// tagged "Bomb" pushes it; what a push or a detonation does is the variant's.
class ObstacleBaseController : public engine::Component {
 public:
  float explosionForce = 0;
  float explosionRadius = 0;
  engine::Handle<ObstacleManager> obstacleManager;
  glm::vec3 startPos{0};
  glm::quat startRotation{1, 0, 0, 0};

  template <class T>
  static void ReflectCommon(engine::FieldBuilder<T>& f) {
    f.Field("explosionForce", &ObstacleBaseController::explosionForce)
        .Field("explosionRadius", &ObstacleBaseController::explosionRadius);
  }

  void Awake() override;
  void OnCollisionEnter(const engine::Collision& collision) override;

  virtual void Push() = 0;
  virtual void Detonate() = 0;

  // Active again at the starting pose; velocities and any pushed state are
  // left as they are.
  void ResetPosition();
};

}  // namespace game
