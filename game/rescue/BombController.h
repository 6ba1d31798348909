#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Routine.h"
#include "engine/core/Template.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/TweenHandle.h"

namespace game {

class CameraShaker;
class ObstacleManager;

// The player's bomb: launched along the ground it slides as a physics body,
// bounces off walls, slows to a stop while its ground circle grows, and
// detonates on touching an enemy. A detonation plays its explosion at once
// and, delayBetweenStrikeEffects later, shakes the camera, kills the
// enemies that were inside the blast when it went off (uncounted kills),
// sets off the explosive obstacles in reach and removes the bomb.
//
// The two tweens and the explosion effect are made once and reused by every
// launch. moving, dir and speed are never reset by the bomb itself.
class BombController : public engine::Component {
 public:
  static constexpr float floorHeight = 0.52f;

  float minCircleScale = 1;
  float maxCircleScale = 5;
  float circleMaxScaleTime = 3;
  float speedDecreaseToZeroTime = 3;
  float speed = 0;
  float explosionForce = 0;
  // Its world bounds are the blast: centre, and half the size along x.
  engine::Handle<engine::SphereCollider> effectSphereCollider;
  engine::Handle<engine::GameObject> circle;
  std::shared_ptr<const engine::Template> explosionEffect1;
  engine::Handle<engine::render::ParticleSystem> circleEffect1;
  engine::Handle<engine::render::ParticleSystem> circleEffect2;
  float delayBetweenStrikeEffects = 0;
  engine::Handle<CameraShaker> cameraShaker;
  engine::Handle<engine::render::ParticleSystem> explosionEffect;
  glm::vec3 DefaultScale{1};
  glm::vec3 MaxScale{1};
  engine::Handle<engine::Rigidbody> rb;
  bool moving = false;
  glm::vec3 dir{0};
  engine::tween::TweenHandle circleScaleTween;
  engine::tween::TweenHandle speedDecreaseTween;
  glm::vec3 circlePos{0, floorHeight, 0};
  float spawnTime = 0;
  engine::Handle<ObstacleManager> obstacleManager;

  static void Reflect(engine::FieldBuilder<BombController>& f);

  void Awake() override;
  void Update() override;
  void FixedUpdate() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnDestroy() override;

  // dir: horizontal, unit length; used as given until a wall bounce.
  void StartMoving(const glm::vec3& direction);
  // Starts a detonation; every call starts one of its own.
  void Detonate();
  void ResetValues();

  float Speed() const { return speed; }
  void SetSpeed(float value) { speed = value; }
  float SpawnTime() const { return spawnTime; }
  void SetSpawnTime(float value) { spawnTime = value; }
  // The level's obstacle registry; without one a blast sets off nothing.
  ObstacleManager* GetObstacleManager() const;
  void SetObstacleManager(ObstacleManager* manager);

  // The horizontal unit direction after bouncing off a surface of that
  // normal (zero when nothing horizontal is left).
  static glm::vec3 Bounce(const glm::vec3& direction, const glm::vec3& normal);

 private:
  void CreateTweens();
  void CreateExplosionEffect();
  engine::Routine DetonateRoutine(glm::vec3 centre, float radius);

  bool blastSounded_ = false;  // this launch's detonation has been heard
};

}  // namespace game
