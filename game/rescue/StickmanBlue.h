#pragma once

#include "engine/core/Color.h"
#include "engine/core/Fields.h"
#include "engine/core/Routine.h"
#include "game/rescue/Stickman.h"

namespace game {

// One ally of the group that AllyManager walks. It turns red, one way, when
// the group has had enemies near for too long, and falls ("isFalling") when
// an object tagged "Ball" enters its trigger: in the rescue levels, the
// bumper an enemy carries round its capsule, so an enemy that runs into
// the group knocks allies over. The fall ends in getting up again, the
// fall clip's closing event (EnableCollider), getUpAfter seconds later.
class StickmanBlue : public Stickman {
 public:
  static const int IsFalling;
  static constexpr engine::Color kRed{173 / 255.0f, 30 / 255.0f, 46 / 255.0f, 1};

  bool transformedToRed = false;
  // Seconds of game time from being knocked over to getting up; 0 or less:
  // the ally stays down until EnableCollider is called.
  float getUpAfter = 1.4f;

  static void Reflect(engine::FieldBuilder<StickmanBlue>& f) { f.Field("getUpAfter", &StickmanBlue::getUpAfter); }

  // The whole figure turns red: every renderer on or below the ally (body,
  // head and limbs) draws kRed from its own material instance.
  void TransformToRed();
  // Back to the colours of the shared materials, as before TransformToRed.
  void ShowOwnColours();
  // Knocks the ally over; a knock while it is going down or lying changes
  // nothing.
  void BallPush();
  // Gets the ally up again; the end of the fall, or a control.
  void EnableCollider();
  // Its routines end with it: a fall in progress is forgotten.
  void OnDisable() override { getUp_ = {}; }

 protected:
  void UpdateEverySecond() override {}
  void TriggerEnter(engine::Collider& other) override;

 private:
  engine::Routine GetUp();

  engine::RoutineId getUp_;
};

}  // namespace game
