#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Transform.h"
#include "game/steering/SteeringBasicsCustom.h"

namespace game {

// Pursuit without prediction: full acceleration at the target's current
// position. Needs a SteeringBasicsCustom on the same object.
class PursueCustom : public engine::Component {
 public:
  float maxPrediction = 1;  // kept for scene data; pursuit does not predict

  static void Reflect(engine::FieldBuilder<PursueCustom>& f) { f.Field("maxPrediction", &PursueCustom::maxPrediction); }

  void Awake() override;

  // Seek at maxAcceleration toward the target's world position, vertical
  // component included.
  glm::vec3 GetSteering(const engine::Transform& target);

 private:
  engine::Handle<SteeringBasicsCustom> _steeringBasicsCustom;
  glm::vec3 targetPos{0};
  [[maybe_unused]] bool targetInitialized = false;  // reserved; nothing reads it yet
};

}  // namespace game
