#pragma once

#include "engine/core/Color.h"
#include "engine/core/Fields.h"
#include "game/rescue/Stickman.h"

namespace game {

// One ally of the group that AllyManager walks. It turns red, one way, when
// the group has had enemies near for too long, and falls ("isFalling") when
// an object tagged "Ball" enters its trigger.
class StickmanBlue : public Stickman {
 public:
  static const int IsFalling;
  static constexpr engine::Color kRed{173 / 255.0f, 30 / 255.0f, 46 / 255.0f, 1};

  bool transformedToRed = false;

  static void Reflect(engine::FieldBuilder<StickmanBlue>& /*f*/) {}

  // Writes the red into "_Color" of the character's skinned mesh renderer
  // (its own material instance).
  void TransformToRed();
  void BallPush();
  // Gets the ally up again; for an animation event or a control.
  void EnableCollider();

 protected:
  void UpdateEverySecond() override {}
  void TriggerEnter(engine::Collider& other) override;
};

}  // namespace game
