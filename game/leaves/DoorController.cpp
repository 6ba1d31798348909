/*
 * Swings one or two panels between the rotation recorded in Awake and a yaw offset from it; open_
 * flips as a swing starts, not when it ends.
 */
#include "game/leaves/DoorController.h"

#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"
#include "engine/tween/TransformTweens.h"

namespace game {

void DoorController::Awake() {
  if (engine::GameObject* p = panel.Get()) closedEuler_ = engine::math::ToEulerDegrees(p->transform().Rotation());
  if (engine::GameObject* p = secondPanel.Get())
    secondClosedEuler_ = engine::math::ToEulerDegrees(p->transform().Rotation());
}

void DoorController::SwingTo(float yaw) {
  auto swing = [this](engine::tween::TweenHandle& tween, engine::GameObject* p, glm::vec3 closed, float angle) {
    if (!p) return;
    // The running swing is stopped first, so a door reversed midway is not driven by two tweens.
    // With a closed yaw of 90 and openAngle -100, the panel heads for -10 and the second for 190.
    tween.Kill();
    tween = engine::tween::Rotate(p->transform(), closed + glm::vec3(0, angle, 0), duration)
                .SetEase(engine::tween::Ease::OutBack);
  };
  swing(swing_, panel.Get(), closedEuler_, yaw);
  swing(secondSwing_, secondPanel.Get(), secondClosedEuler_, -yaw);
}

void DoorController::OpenDoor() {
  if (open_) return;
  open_ = true;
  SwingTo(openAngle);
}

void DoorController::CloseDoor() {
  if (!open_) return;
  open_ = false;
  SwingTo(0);
}

}  // namespace game
