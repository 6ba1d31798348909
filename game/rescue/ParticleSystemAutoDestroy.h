#pragma once

#include "engine/core/Component.h"
#include "engine/render/ParticleSystem.h"

namespace game {

// Removes a one-shot effect object once its effect has died out (no live
// particles and no longer emitting).
class ParticleSystemAutoDestroy : public engine::Component {
 public:
  engine::Handle<engine::render::ParticleSystem> ps;

  void Start() override;
  void Update() override;
};

}  // namespace game
