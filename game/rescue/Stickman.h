#pragma once

#include "engine/core/Component.h"
#include "engine/physics/Collider.h"
#include "engine/render/Animator.h"

namespace game {

// Base of the rescue mode's stickmen: a per-frame hook, a hook at most once
// per whole second of game time, and one for colliders entering its trigger.
class Stickman : public engine::Component {
 public:
  engine::Handle<engine::render::Animator> animator;
  float checkInterval = 1;

  void Awake() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;

 protected:
  virtual void Move() {}
  virtual void UpdateEverySecond() {}
  virtual void TriggerEnter(engine::Collider& /*other*/) {}
};

}  // namespace game
