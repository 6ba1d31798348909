/*
 * Moves the whole group along +z and tests its leading ally against the finish line and the
 * enemies near it. Update runs the finish test each frame, even while movement is stopped, and the
 * enemy check about once per second of game time while the group walks. Outcomes leave as game
 * events through Raise.
 */
#include "game/rescue/AllyManager.h"

#include <cassert>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/flow/GameAudio.h"
#include "game/flow/GameController.h"
#include "game/rescue/EnemiesManager.h"
#include "game/rescue/EnemyCapsule.h"
#include "game/rescue/StickmanBlue.h"

namespace game {
namespace {
// On the game-event channel through the live game controller; a scene
// without one (a test scene) still hears the event on the channel.
void Raise(GameEvent gameEvent) {
  if (GameController::Instance)
    GameController::Instance->OnGameEventOuter(gameEvent);
  else
    GameController::OnGameEvent.Invoke(gameEvent);
}
}  // namespace

void AllyManager::Awake() { startPos = transform().Position(); }

void AllyManager::Start() {
  // The order found here is kept: it decides who leads and in which order allies turn red.
  std::vector<StickmanBlue*> found;
  gameObject().GetComponentsInChildren(found);
  stickmansBlue.assign(found.begin(), found.end());
  assert(!stickmansBlue.empty() && "an ally group needs at least one StickmanBlue on or below it");
}

StickmanBlue* AllyManager::Leader() const { return stickmansBlue.empty() ? nullptr : stickmansBlue[0].Get(); }

void AllyManager::Update() {
  FinishTest();
  if (!movementEnabled) return;
  transform().SetPosition(transform().Position() + glm::vec3(0, 0, 1) * speed * engine::Time::DeltaTime());
  double now = engine::Time::GameTime();
  if (now >= checkInterval) {
    // The next check falls on the next whole second: one made at 3.4 sets 4, so a late frame does
    // not shift the later checks.
    checkInterval = static_cast<float>(std::floor(now)) + 1;
    EnemyCheck();
  }
}

void AllyManager::FinishTest() {
  StickmanBlue* leader = Leader();
  if (leader && leader->transform().Position().z > finishLinePos.z) Raise(GameEvent::LevelCompleted);
}

void AllyManager::EnemyCheck() {
  StickmanBlue* leader = Leader();
  if (!leader) return;
  std::vector<EnemyCapsule*> near =
      EnemiesManager::Instance->GetEnemiesWithinRadius(leader->transform().Position(), kEnemyNearRadius);
  if (near.empty()) {
    enemyNearTimes = 0;
    return;
  }
  // Only dying enemies near: the count neither rises nor resets.
  for (EnemyCapsule* enemy : near)
    if (!enemy->enemyDied) {
      ++enemyNearTimes;
      break;
    }
  if (enemyNearTimes < kChecksToTurnRed) return;
  TurnNextRed();
}

void AllyManager::TurnNextRed() {
  // The first ally not yet red is taken, one for each call.
  for (size_t i = 0; i < stickmansBlue.size(); ++i) {
    StickmanBlue* ally = stickmansBlue[i].Get();
    if (!ally || ally->transformedToRed) continue;
    ally->TransformToRed();
    GameAudio::Play(SoundCue::AllyTurnedRed);
    // The next ally is lost only after three further counted checks.
    enemyNearTimes = 0;
    // Turning goes in list order, so reaching the last entry means no ally is left to turn.
    if (i + 1 == stickmansBlue.size()) Raise(GameEvent::PlayerDie);
    return;
  }
}

void AllyManager::ResetPosition() {
  // Without a pad in the scene the former finish line stays.
  if (engine::GameObject* pad = scene().FindWithTag("LandingPad")) finishLinePos = pad->transform().Position();
  for (const auto& ally : stickmansBlue)
    if (ally) ally->gameObject().SetActive(true);
  transform().SetPosition(startPos);
}

}  // namespace game
