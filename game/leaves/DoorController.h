#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/tween/TweenHandle.h"

namespace game {

// The door of a fence: a panel that swings about its hinge (and, for a
// double gate, a second panel that swings the mirrored way). OpenDoor and
// CloseDoor animate the swing; asking for the state it already has (or is
// heading to) does nothing.
class DoorController : public engine::Component {
 public:
  engine::Handle<engine::GameObject> panel;
  engine::Handle<engine::GameObject> secondPanel;
  float openAngle = -100;  // degrees about the hinge's vertical axis
  float duration = 0.6f;

  static void Reflect(engine::FieldBuilder<DoorController>& f) {
    f.Field("panel", &DoorController::panel).Field("secondPanel", &DoorController::secondPanel).Field("openAngle", &DoorController::openAngle).Field("duration", &DoorController::duration);
  }

  void Awake() override;
  void OpenDoor();
  void CloseDoor();
  bool IsOpen() const { return open_; }

 private:
  void SwingTo(float yaw);

  bool open_ = false;
  glm::vec3 closedEuler_{0};
  glm::vec3 secondClosedEuler_{0};
  engine::tween::TweenHandle swing_;
  engine::tween::TweenHandle secondSwing_;
};

}  // namespace game
