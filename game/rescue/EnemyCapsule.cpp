/*
 * Carries a pooled enemy from revival through death and back to the pool. The variants' Push and
 * Revive end in PushAndDie and ReviveOnLayer. A push changes the layer, applies the impulse and,
 * once per life, starts EnemyDie, which counts the death, waits and deactivates the object. The
 * enemyDied flag bars a second death until the next revival.
 */
#include "game/rescue/EnemyCapsule.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Time.h"
#include "engine/physics/BodyDesc.h"
#include "game/rescue/EnemiesManager.h"
#include "game/rescue/ObstacleController.h"

namespace game {

void EnemyCapsule::Awake() {
  capsuleCollider = GetComponent<engine::CapsuleCollider>();
  rb = GetComponent<engine::Rigidbody>();
}

void EnemyCapsule::Update() {
  Move();
  double now = engine::Time::GameTime();
  if (now >= checkInterval) {
    // The next tick falls on the following whole second: a tick at 3.4 sets 4. If the next frame
    // comes at 6.2, it ticks once and sets 7; skipped seconds are not made up.
    checkInterval = static_cast<float>(std::floor(now)) + 1;
    UpdateEverySecond();
  }
}

void EnemyCapsule::FixedUpdate() { MoveFixedUpdate(); }

void EnemyCapsule::OnTriggerEnter(engine::Collider& other) { TriggerEnter(other); }

void EnemyCapsule::OnDisable() {
  // The handle is kept: stopping a routine that already ended is harmless.
  if (enemyDieRoutine) StopRoutine(enemyDieRoutine);
}

void EnemyCapsule::SetColors(const engine::Color& base, const engine::Color& shade) {
  engine::render::MeshRenderer* renderer = capsuleRenderer.Get();
  if (!renderer) return;
  engine::render::ColorProperties& properties = renderer->MaterialInstance().Properties();
  properties.SetColor("_BaseColor", base);
  properties.SetColor("_SColor", shade);
}

void EnemyCapsule::TransformToDeadColor() { SetColors(white, white); }

void EnemyCapsule::TransformToLiveColor() { SetColors(mainColor, shadowColor); }

void EnemyCapsule::SetLayer(const char* layerName) {
  int layer = engine::ProjectSettings::NameToLayer(layerName);
  assert(layer >= 0 && "the project's layer table must name the enemies' layers");
  // Where asserts are compiled out, an unknown name leaves the old layer in place.
  if (layer < 0) return;
  engine::GameObject& target = capsuleCollider ? capsuleCollider->gameObject() : gameObject();
  target.SetLayer(layer);
}

// A blast at (2, 3, 5) pushes from (2, 0, 5).
void EnemyCapsule::AddForces(const glm::vec3& forcePos, float force, float radius) {
  // The knock-back always comes from ground level, so it lifts the enemy.
  if (engine::Rigidbody* body = rb.Get())
    body->AddExplosionForce(force, {forcePos.x, 0, forcePos.z}, radius, 0, engine::physics::ForceMode::Impulse);
}

engine::Routine EnemyCapsule::EnemyDie(bool megaStrike) {
  // A mega strike raises killedEnemies alone. An EnemiesManager has to be registered before any
  // enemy dies.
  if (!megaStrike) EnemiesManager::Instance->diedEnemies += 1;
  EnemiesManager::Instance->killedEnemies += 1;
  TransformToDeadColor();
  co_await engine::WaitForSeconds{waitFor2Seconds};
  gameObject().SetActive(false);
  transform().SetRotation(glm::quat(1, 0, 0, 0));
  if (engine::Rigidbody* body = rb.Get()) {
    // The object is reused, so leftover speed or spin would carry into its next life.
    body->SetVelocity(glm::vec3(0));
    body->SetAngularVelocity(glm::vec3(0));
  }
}

void EnemyCapsule::ReviveOnLayer(const char* liveLayer, bool startMovementOnRevive) {
  SetLayer(liveLayer);
  enemyDied = false;
  TransformToLiveColor();
  if (startMovementOnRevive)
    StartMovement();
  else
    StopMovement();
}

void EnemyCapsule::PushAndDie(const glm::vec3& forcePos, float force, float radius, bool megaStrike) {
  SetLayer("EnemiesDead");
  AddForces(forcePos, force, radius);
  // A second push moves the body again but there is only one death.
  if (enemyDied) return;
  enemyDied = true;
  // The handle lets OnDisable end the wait when the object goes back to the pool early; a timer
  // left running could deactivate the enemy after it was revived.
  enemyDieRoutine = StartRoutine(EnemyDie(megaStrike));
}

void EnemyCapsule::OnCollisionEnter(const engine::Collision& collision) {
  if (!collision.gameObject || !collision.gameObject->CompareTag("Obstacle")) return;
  auto* obstacle = collision.gameObject->GetComponent<ObstacleController>();
  if (!obstacle || !obstacle->pushed) return;
  // Going through the virtual Push lets the variant switch off its pursuit first.
  Push(obstacle->transform().Position(), obstacle->explosionForce, obstacle->explosionRadius, false);
}

}  // namespace game
