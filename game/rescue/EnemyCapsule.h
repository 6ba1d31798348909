#pragma once

#include <glm/glm.hpp>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Routine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"

namespace game {

// An enemy capsule of the rescue mode: a pooled physics body that a spawner
// revives, its pursuit unit walks, and a blast or a pushed obstacle knocks
// away. A pushed enemy turns white on the dead layer and goes back to the
// pool two seconds later.
class EnemyCapsule : public engine::Component {
 public:
  engine::Handle<engine::CapsuleCollider> capsuleCollider;
  engine::Handle<engine::Rigidbody> rb;
  engine::Color white{1, 1, 1, 1};
  engine::Color mainColor{1, 1, 1, 1};
  engine::Color shadowColor{1, 1, 1, 1};
  engine::Handle<engine::render::MeshRenderer> capsuleRenderer;
  float waitFor2Seconds = 2;
  // Set by the first Push, cleared by Revive; the ally group skips dying enemies.
  bool enemyDied = false;
  engine::RoutineId enemyDieRoutine;
  float checkInterval = 1;

  template <class T>
  static void ReflectCommon(engine::FieldBuilder<T>& f) {
    f.Field("white", &EnemyCapsule::white)
        .Field("mainColor", &EnemyCapsule::mainColor)
        .Field("shadowColor", &EnemyCapsule::shadowColor)
        .Field("capsuleRenderer", &EnemyCapsule::capsuleRenderer);
  }

  void Awake() override;
  void Update() override;
  void FixedUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;
  // A collision with a pushed obstacle kills (a counted death); anything
  // else does nothing.
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnDisable() override;

  virtual void StartMovement() = 0;
  virtual void StopMovement() = 0;
  // Knocks the enemy away from forcePos (centre lowered to height 0) and,
  // the first time, starts its death. megaStrike kills are not counted in
  // EnemiesManager's DiedEnemies. A kinematic enemy is not moved.
  virtual void Push(const glm::vec3& forcePos, float force, float radius, bool megaStrike) = 0;
  // Back to life on the variant's live layer, in its live colours; walking
  // if startMovementOnRevive, else a kinematic body standing still.
  virtual void Revive(bool startMovementOnRevive) = 0;

 protected:
  virtual void Move() = 0;
  virtual void MoveFixedUpdate() = 0;
  virtual void UpdateEverySecond() {}
  virtual void TriggerEnter(engine::Collider& other) = 0;

  void TransformToDeadColor();
  void TransformToLiveColor();
  void AddForces(const glm::vec3& forcePos, float force, float radius);
  engine::Routine EnemyDie(bool megaStrike);
  // The shared part of Revive and Push for a variant whose live layer is liveLayer.
  void ReviveOnLayer(const char* liveLayer, bool startMovementOnRevive);
  void PushAndDie(const glm::vec3& forcePos, float force, float radius, bool megaStrike);

 private:
  void SetColors(const engine::Color& base, const engine::Color& shade);
  void SetLayer(const char* layerName);
};

}  // namespace game
