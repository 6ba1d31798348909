/*
 * Turns swipes into bomb throws. A tap action decides whether the stroke may throw, and a later
 * swipe action is mapped from screen to ground direction and passed to Launch. Launch checks
 * cooldown and live count, takes a bomb from the pool, readies it and starts it moving. thrown_
 * lists the bombs sent out, for the count, the age limit and Clear.
 */
#include "game/rescue/BombLauncher.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "game/flow/GameAudio.h"
#include "game/leaves/ObjectPooler.h"
#include "game/rescue/BombController.h"
#include "game/rescue/ObstacleManager.h"

namespace game {

void BombLauncher::Awake() {
  // A camera that is already set wins over the tagged one.
  if (!viewCamera)
    if (engine::GameObject* cam = scene().FindWithTag("VCam1"))
      viewCamera = cam->GetComponent<engine::camera::VirtualCamera>();
  subscription_ = SwipeManager::OnSwipe.Add(this, &BombLauncher::OnSwipe);
}

// Levels come and go during a run; the static notification keeps no handler
// of a level that is gone.
void BombLauncher::OnDestroy() { SwipeManager::OnSwipe.Remove(subscription_); }

void BombLauncher::SetObstacleManager(ObstacleManager* manager) { obstacleManager_ = manager; }

void BombLauncher::SetArmed(bool armed) {
  // Remembers the frame of the change from unarmed to armed; arming again while armed leaves it
  // alone.
  if (armed && !armed_) armedFrame_ = engine::Time::FrameCount();
  armed_ = armed;
  // Disarming also cancels a stroke in progress, so arming again needs a new tap before a throw.
  if (!armed) strokeThrows_ = false;
}

void BombLauncher::OnSwipe(SwipeManager::SwipeAction action) {
  if (action.tap) {
    // The touch that arms the launcher must not throw as well: armed in frame 50, a tap in frame
    // 50 is refused and one in frame 51 counts.
    strokeThrows_ = armed_ && engine::Time::FrameCount() > armedFrame_;
    return;
  }
  if (!strokeThrows_ || !armed_ || !IsActiveAndEnabled()) return;
  Launch(GroundDirection(action.dragVectorDirection));
}

glm::vec3 BombLauncher::GroundDirection(const glm::vec3& screen) const {
  glm::vec3 forward(0, 0, 1);
  if (engine::camera::VirtualCamera* cam = viewCamera.Get()) {
    forward = cam->transform().Forward();
    forward.y = 0;
    // A camera looking straight down has no horizontal forward, so +z stands in.
    forward = glm::length(forward) > 1e-5f ? glm::normalize(forward) : glm::vec3(0, 0, 1);
  }
  // Forward turned a quarter to the right: (0, 0, 1) gives (1, 0, 0).
  glm::vec3 right(forward.z, 0, -forward.x);
  glm::vec3 d = right * screen.x + forward * screen.z;
  // A drag of no length gives zero, which Launch refuses by its length test.
  return glm::length(d) > 1e-5f ? glm::normalize(d) : glm::vec3(0);
}

int BombLauncher::LiveBombs() const {
  return static_cast<int>(std::count_if(thrown_.begin(), thrown_.end(),
                                        [](const auto& bomb) { return bomb && bomb->ActiveInHierarchy(); }));
}

BombController* BombLauncher::Launch(const glm::vec3& direction) {
  double now = engine::Time::GameTime();
  if (glm::length(direction) < 0.5f || engine::Time::TimeScale() == 0 || now < nextLaunch_) return nullptr;
  // Must come before the count, so that bombs past their age free their places for this throw.
  RetireOldBombs(now);
  if (LiveBombs() >= maxLiveBombs || !ObjectPooler::SharedInstance) return nullptr;
  engine::GameObject* object = ObjectPooler::SharedInstance->GetPooledObject(bombTag);
  BombController* bomb = object ? object->GetComponent<BombController>() : nullptr;
  if (!bomb) return nullptr;
  // Must run before SetActive(true) below: if this pooled object still had an old entry, it would
  // be listed twice and count as two live bombs.
  std::erase_if(thrown_, [](const auto& b) { return !b || !b->ActiveInHierarchy(); });
  object->transform().SetPosition(transform().Position());
  if (auto* body = object->GetComponent<engine::Rigidbody>()) {
    // A reused body may still carry the motion of its last throw.
    body->SetVelocity(glm::vec3(0));
    body->SetAngularVelocity(glm::vec3(0));
  }
  // A bomb passes through the group that throws it (the launcher shares
  // the group's layer).
  engine::Physics::IgnoreLayerCollision(object->Layer(), gameObject().Layer(), true);
  object->SetActive(true);
  bomb->SetSpawnTime(static_cast<float>(now));
  bomb->SetObstacleManager(obstacleManager_.Get());
  bomb->StartMoving(direction);
  thrown_.emplace_back(object);
  ++thrownCount_;
  // Reached only by a throw that succeeds, so a refused one costs no cooldown.
  nextLaunch_ = now + coolDown;
  GameAudio::Play(SoundCue::BombThrow);
  return bomb;
}

void BombLauncher::RetireOldBombs(double now) {
  for (const auto& object : thrown_) {
    if (!object || !object->ActiveInHierarchy()) continue;
    auto* bomb = object->GetComponent<BombController>();
    // Age is tested only when a launch is tried: with maxBombAge 5, a bomb thrown at 10 goes at
    // the first try from 15 on that gets this far.
    if (bomb && now - bomb->SpawnTime() >= maxBombAge) object->SetActive(false);
  }
}

void BombLauncher::Clear() {
  for (const auto& bomb : thrown_)
    if (bomb) bomb->SetActive(false);
  thrown_.clear();
  // The first throw after clearing need not wait for the cooldown.
  nextLaunch_ = 0;
  thrownCount_ = 0;
}

}  // namespace game
