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

  // The whole figure turns red: every renderer on or below the ally (body,
  // head and limbs) draws kRed from its own material instance.
  void TransformToRed();
  // Back to the colours of the shared materials, as before TransformToRed.
  void ShowOwnColours();
  void BallPush();
  // Gets the ally up again; for an animation event or a control.
  void EnableCollider();

 protected:
  void UpdateEverySecond() override {}
  void TriggerEnter(engine::Collider& other) override;
};

}  // namespace game
