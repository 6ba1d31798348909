/*
 * Drives the subclass hooks from the frame update and from trigger entries.
 */
#include "game/rescue/Stickman.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace game {

void Stickman::Awake() { animator = gameObject().GetComponentInChildren<engine::render::Animator>(true); }

void Stickman::Update() {
  Move();
  double now = engine::Time::GameTime();
  if (now >= checkInterval) {
    // At 3.7 the next call is due at 4; seconds missed in a long frame are not made up.
    checkInterval = static_cast<float>(std::floor(now)) + 1;
    UpdateEverySecond();
  }
}

void Stickman::OnTriggerEnter(engine::Collider& other) { TriggerEnter(other); }

}  // namespace game
