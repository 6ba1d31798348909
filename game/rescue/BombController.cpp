/*
 * Drives a pooled bomb from launch to blast. StartMoving restarts two tweens, one growing the
 * ground circle and one taking speed down to zero, and FixedUpdate turns dir and speed into the
 * body's velocity. Collisions either change dir or call Detonate, which fixes the blast's centre
 * and radius and hands them to a routine that strikes after a delay. The bomb ends by being
 * deactivated, not destroyed, so what Awake made serves the next launch.
 */
#include "game/rescue/BombController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "game/flow/GameAudio.h"
#include "game/rescue/CameraShaker.h"
#include "game/rescue/EnemiesManager.h"
#include "game/rescue/EnemyCapsule.h"
#include "game/rescue/ExplosiveObstacleController.h"
#include "game/rescue/ObstacleManager.h"

namespace game {

// The obstacle manager is not among these fields: BombLauncher sets it at each launch.
void BombController::Reflect(engine::FieldBuilder<BombController>& f) {
  f.Field("minCircleScale", &BombController::minCircleScale)
      .Field("maxCircleScale", &BombController::maxCircleScale)
      .Field("circleMaxScaleTime", &BombController::circleMaxScaleTime)
      .Field("speedDecreaseToZeroTime", &BombController::speedDecreaseToZeroTime)
      .Field("speed", &BombController::speed)
      .Field("explosionForce", &BombController::explosionForce)
      .Field("effectSphereCollider", &BombController::effectSphereCollider)
      .Field("circle", &BombController::circle)
      .Field("explosionEffect1", &BombController::explosionEffect1)
      .Field("circleEffect1", &BombController::circleEffect1)
      .Field("circleEffect2", &BombController::circleEffect2)
      .Field("delayBetweenStrikeEffects", &BombController::delayBetweenStrikeEffects);
}

ObstacleManager* BombController::GetObstacleManager() const { return obstacleManager.Get(); }
void BombController::SetObstacleManager(ObstacleManager* manager) { obstacleManager = manager; }

void BombController::Awake() {
  // Both scales must be set before CreateTweens, which takes MaxScale as its target, and
  // ResetValues, which applies DefaultScale. The height stays 1, so the circle grows only across
  // the floor.
  DefaultScale = {minCircleScale, 1, minCircleScale};
  MaxScale = {maxCircleScale, 1, maxCircleScale};
  rb = GetComponent<engine::Rigidbody>();
  if (engine::GameObject* cam = scene().FindWithTag("VCam1")) cameraShaker = cam->GetComponent<CameraShaker>();
  CreateTweens();
  CreateExplosionEffect();
  ResetValues();
}

void BombController::CreateTweens() {
  engine::Handle<BombController> self(this);
  auto alive = [self] { return static_cast<bool>(self); };
  if (engine::GameObject* c = circle.Get())
    circleScaleTween =
        engine::tween::ScaleLocal(c->transform(), MaxScale, circleMaxScaleTime).SetAutoKill(false).SetPaused(true);
  // The tween reads and writes speed through a handle, so it cannot touch a bomb that is gone.
  // Auto-kill is off because StartMoving restarts the same tween for each launch.
  speedDecreaseTween = engine::tween::TweenManager::Default()
                           .To<float>([self] { return self ? self->speed : 0.0f; },
                                      [self](float v) {
                                        if (self) self->speed = v;
                                      },
                                      0.0f, speedDecreaseToZeroTime)
                           .SetAutoKill(false)
                           .SetPaused(true)
                           .SetTargetAlive(alive);
}

void BombController::CreateExplosionEffect() {
  if (!explosionEffect1) return;
  engine::GameObject* effect = scene().Instantiate(*explosionEffect1);
  if (!effect) return;
  // The turn of -90 degrees about x takes the effect's local +z to world up.
  effect->transform().SetPositionAndRotation(transform().Position(),
                                             glm::angleAxis(glm::radians(-90.0f), glm::vec3(1, 0, 0)));
  explosionEffect = effect->GetComponentInChildren<engine::render::ParticleSystem>(true);
  if (explosionEffect) explosionEffect->Stop();
}

void BombController::OnDestroy() {
  // With auto-kill off the tweens outlast their completion, so they are ended here.
  circleScaleTween.Kill();
  speedDecreaseTween.Kill();
}

void BombController::ResetValues() {
  if (engine::GameObject* c = circle.Get()) c->transform().SetLocalScale(DefaultScale);
  if (circleEffect1) circleEffect1->Stop();
  if (circleEffect2) circleEffect2->Stop();
}

void BombController::Update() {
  const glm::vec3 p = transform().Position();
  circlePos.x = p.x;
  circlePos.z = p.z;
  // The circle follows the bomb in x and z but stays at floorHeight, whatever the bomb's own
  // height.
  if (engine::GameObject* c = circle.Get()) c->transform().SetPosition({p.x, floorHeight, p.z});
}

void BombController::StartMoving(const glm::vec3& direction) {
  circleScaleTween.Restart();
  speedDecreaseTween.Restart();
  moving = true;
  dir = direction;
  // A reused bomb must be heard again on its next blast.
  blastSounded_ = false;
}

// Velocity is set anew at each physics step, replacing what a collision did to it; a bounce
// therefore has to change dir. With speed 500 and a step of 0.02 s the bomb moves at 10 units per
// second.
void BombController::FixedUpdate() {
  if (!moving) return;
  // Proportional to the step's length as well as to speed, as tuned.
  if (engine::Rigidbody* body = rb.Get()) body->SetVelocity(dir * (speed * engine::Time::FixedDeltaTime()));
}

// A direction (0.6, 0, 0.8) against the normal (-1, 0, 0) gives (-0.6, 0, 0.8). A tilted normal
// would send part of the motion up or down; that part is dropped and the rest brought back to unit
// length, so a bounce costs no speed.
glm::vec3 BombController::Bounce(const glm::vec3& direction, const glm::vec3& normal) {
  glm::vec3 out = glm::reflect(direction, normal);
  out.y = 0;
  float length = glm::length(out);
  return length > 0.00001f ? out / length : glm::vec3(0);
}

void BombController::OnCollisionEnter(const engine::Collision& collision) {
  engine::GameObject* other = collision.gameObject;
  if (!other) return;
  if (other->CompareTag("Wall")) {
    if (!collision.contacts.empty()) dir = Bounce(dir, collision.contacts[0].normal);
    return;
  }
  if (other->CompareTag("EnemyOrange") || other->CompareTag("EnemyRed")) Detonate();
}

void BombController::Detonate() {
  // Freezes the circle's growth and the slowing. moving stays set, so the bomb goes on at its
  // present speed until the strike.
  circleScaleTween.Pause();
  speedDecreaseTween.Pause();
  glm::vec3 centre = transform().Position();
  // Without a sphere the blast has radius 0 about the bomb itself.
  float radius = 0;
  if (engine::SphereCollider* sphere = effectSphereCollider.Get()) {
    const glm::vec3 min = sphere->BoundsMin();
    const glm::vec3 max = sphere->BoundsMax();
    // Bounds from x 2 to x 6 give a centre at x 4 and a radius of 2.
    centre = (min + max) * 0.5f;
    radius = (max.x - min.x) * 0.5f;
  }
  // Touching two enemies at once starts two detonations; the player hears one bomb.
  if (!blastSounded_) GameAudio::Play(SoundCue::Blast);
  blastSounded_ = true;
  StartRoutine(DetonateRoutine(centre, radius));
}

// Both arguments are taken by value, because the routine goes on after Detonate has returned.
engine::Routine BombController::DetonateRoutine(glm::vec3 centre, float radius) {
  if (explosionEffect) {
    explosionEffect->transform().SetPosition(transform().Position());
    explosionEffect->Play();
  }
  // The victims are the enemies inside when it went off, wherever they are
  // when the strike comes.
  const std::vector<EnemyCapsule*> found = EnemiesManager::Instance->GetEnemiesWithinRadius(centre, radius);
  // Handles, since an enemy may be destroyed during the wait and a plain pointer would then
  // dangle.
  std::vector<engine::Handle<EnemyCapsule>> victims(found.begin(), found.end());
  co_await engine::WaitForSeconds{delayBetweenStrikeEffects};
  if (circleEffect2) circleEffect2->Play();
  if (cameraShaker) cameraShaker->ShakeCamera(0.5f);
  for (const auto& enemy : victims)
    if (enemy) enemy->Push(centre, explosionForce, radius, true);
  // Obstacles are looked up now, around the bomb's present position, unlike the enemies, who were
  // chosen before the wait.
  if (ObstacleManager* manager = obstacleManager.Get())
    for (ObstacleBaseController* obstacle :
         manager->GetObstaclesWithinRadius<ExplosiveObstacleController>(transform().Position(), radius))
      obstacle->Detonate();
  // Comes last, once all effects and pushes are done; from here on the launcher no longer counts
  // this bomb as live.
  gameObject().SetActive(false);
}

}  // namespace game
