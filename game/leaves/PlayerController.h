#pragma once

#include <string>
#include <unordered_map>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/camera/VirtualCamera.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/render/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/TweenHandle.h"
#include "game/flow/IReset.h"

namespace engine {
class Collider;
}

namespace game {

class FloatingJoystick;

// The leaf-collecting machine: walks where the joystick points (seen from
// the follow camera), swallows leaves at its mouth, slows while gathering,
// and once a second grows its box from the count and reports the count to
// the level.
class PlayerController : public engine::Component, public IReset {
 public:
  static PlayerController* Instance;
  static const int Running;
  // Seconds that the effect and the slower speed outlast the latest leaf.
  static constexpr float LeaveTimeAdd = 0.2f;

  // The game time of the next count check, not the gap between checks.
  float checkInterval = 1.0f;
  // The speed in use: configured at first, then switched between the two walk speeds below.
  float speed = 0;
  float coefOfLeafCollectSlowDown = 0.7f;
  float roationSpeed = 0;
  engine::Handle<FloatingJoystick> floatingJoystick;
  engine::Handle<engine::camera::VirtualCamera> followCamera;
  engine::Handle<engine::render::ParticleSystem> leavesParticleSystem;
  engine::Handle<engine::render::Animator> animator;
  glm::vec3 direction{0};
  bool isDragging = false;
  float leaveTimeLeft = 0;
  int leavesCollected = 0;
  // The bunch count the box was last scaled for.
  int leafBunchesCollectedTotal = 0;
  engine::tween::TweenHandle boxLocalMoveTweener;
  engine::tween::TweenHandle boxScaleTweener;
  // Set in Start to the same effect as leavesParticleSystem; colour changes go through it.
  engine::Handle<engine::render::ParticleSystem> leavesParticleMainModule;
  int maxAmountOfLeafBunches = 15;
  // Zero or less keeps the box from growing.
  int leavesInBunch = 300;
  engine::Handle<engine::GameObject> boxStorage;
  engine::Handle<engine::GameObject> boxScalePivot;
  float minBoxScale = 0.5f;
  float maxBoxScale = 2.0f;
  float scaleBoxDuration = 1.0f;
  // Start colours by leaf object name, emptied by a reset.
  std::unordered_map<std::string, engine::render::ParticleStartColor> leafColorsDictionary;
  glm::vec3 defaultScale{0};
  glm::vec3 startPos{0};
  glm::quat startRotation{1, 0, 0, 0};
  float walkSpeedDefault = 0;
  float walkSpeedGathering = 0;
  // The largest z the machine may reach, applied only when above zero.
  float ClampPosZ = 0;

  static void Reflect(engine::FieldBuilder<PlayerController>& f);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void ResetToDefault() override;
  void OnCollectorTriggerEnter(engine::Collider& other);

 private:
  void DragDetector_OnDrag(bool dragging);
  void CheckLeavesCount();
  void UpdateBoxScale(const glm::vec3& scale);
  void Steer(float dt);

  // The joystick's notification outlives the level: leave it on destroy.
  int dragSubscription_ = 0;
};

}  // namespace game
