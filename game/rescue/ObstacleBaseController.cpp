/*
 * Remembers the obstacle's pose when it awakes, turns a touch by an object tagged "Bomb" into the
 * variant's Push, and on request reactivates the obstacle at that pose.
 */
#include "game/rescue/ObstacleBaseController.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/rescue/ObstacleManager.h"

namespace game {

void ObstacleBaseController::Awake() {
  obstacleManager = gameObject().GetComponentInParent<ObstacleManager>();
  startPos = transform().Position();
  startRotation = transform().Rotation();
}

void ObstacleBaseController::OnCollisionEnter(const engine::Collision& collision) {
  if (collision.gameObject && collision.gameObject->CompareTag("Bomb")) Push();
}

void ObstacleBaseController::ResetPosition() {
  gameObject().SetActive(true);
  transform().SetPositionAndRotation(startPos, startRotation);
}

}  // namespace game
