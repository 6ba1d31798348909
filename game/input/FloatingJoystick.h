#pragma once

#include "engine/core/Notification.h"
#include "game/input/Joystick.h"

namespace game {

// The stick that steers the machine: invisible until a finger goes down on
// the touch area, then its ring appears centred under the finger, and it
// hides again on release.
class FloatingJoystick : public Joystick {
 public:
  // Raised with true when a touch goes down on the touch area (before the
  // ring moves or the value changes), with false on release (before the
  // value returns to zero). Every touch and every release raises it.
  static engine::Notification<bool> IsDragging;

  // Hides the ring, and the knob with it.
  void Start() override;
  void OnPointerDown(engine::ui::PointerEventData& eventData) override;
  void OnPointerUp(engine::ui::PointerEventData& eventData) override;
};

}  // namespace game
