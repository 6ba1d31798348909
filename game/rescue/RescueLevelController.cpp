/*
 * Runs a rescue level from load to unload. Awake saves the layer collisions, narrows those of two
 * trigger layers, hides the leaf controls and subscribes to game events. ResetToDefault puts the
 * level's pieces back in a fixed order and records any setup problem; StartPlay sets them going,
 * and StopPlay halts them on a win, a loss or an unload. Update turns the leading ally's position
 * into the progress bar throughout. Unload gives back the controls, the camera target, the saved
 * home text and the collisions.
 */
#include "game/rescue/RescueLevelController.h"

#include "engine/core/GameObject.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/Animator.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/flow/GameController.h"
#include "game/flow/LevelManager.h"
#include "game/leaves/LevelProgressBar.h"
#include "game/flow/UIManager.h"
#include "game/input/FloatingJoystick.h"
#include "game/leaves/PlayerController.h"
#include "game/rescue/AllyManager.h"
#include "game/rescue/BombLauncher.h"
#include "game/rescue/EnemiesManager.h"
#include "game/rescue/EnemySpawner.h"
#include "game/rescue/EnemyWaveSpawner.h"
#include "game/rescue/ObstacleManager.h"
#include "game/rescue/StickmanBlue.h"

namespace game {
namespace {

const int kRunning = engine::render::Animator::StringToHash("Running");

// The leaf levels' call to action, kept while a rescue level shows its own.
std::string& LeafHint() {
  // A static outlives the level that saved the text, so a later unload can still put it back.
  // Empty means that nothing has been saved.
  static std::string hint;
  return hint;
}

void SetHomeHint(const std::string& text) {
  UIManager* ui = UIManager::Instance;
  engine::ui::Text* label = ui ? ui->hollabyText.Get() : nullptr;
  if (!label || text.empty() || label->GetText() == text) return;
  // Saved only once: if a second rescue level follows the first, the label already shows the first
  // one's hint, and saving that would lose the leaf text.
  if (LeafHint().empty()) LeafHint() = label->GetText();
  label->SetText(text);
}

// The ring and its knob are the stick's children; the stick's own image is
// the touch area, which stays, so the first touch still starts the level.
void ShowRing(FloatingJoystick* stick, bool shown) {
  if (!stick) return;
  for (engine::Transform* child : stick->transform().Children()) {
    std::vector<engine::ui::Image*> images;
    child->gameObject().GetComponentsInChildren(images, true);
    for (engine::ui::Image* image : images) image->SetEnabled(shown);
  }
}

}  // namespace

void RescueLevelController::Reflect(engine::FieldBuilder<RescueLevelController>& f) {
  f.Field("allyManager", &RescueLevelController::allyManager)
      .Field("enemySpawners", &RescueLevelController::enemySpawners)
      .Field("enemyWaveSpawner", &RescueLevelController::enemyWaveSpawner)
      .Field("obstacleManager", &RescueLevelController::obstacleManager)
      .Field("bombLauncher", &RescueLevelController::bombLauncher)
      .Field("hint", &RescueLevelController::hint);
}

// Hiding touches only the machine and the ring; showing also points the camera back at the machine
// and restores the saved text. With no PlayerController instance nothing changes, the text
// included.
void RescueLevelController::ShowLeafControls(bool shown) {
  PlayerController* machine = PlayerController::Instance;
  if (!machine) return;
  machine->gameObject().SetActive(shown);
  ShowRing(machine->floatingJoystick.Get(), shown);
  if (!shown) return;
  if (engine::camera::VirtualCamera* cam = machine->followCamera.Get()) cam->follow = &machine->gameObject();
  if (UIManager* ui = UIManager::Instance; ui && ui->hollabyText && !LeafHint().empty())
    ui->hollabyText->SetText(LeafHint());
}

void RescueLevelController::Awake() {
  // This copy has to be taken before the next call changes the matrix, since
  // RestoreLayerCollisions compares against it.
  layersBefore_ = engine::Physics::Layers();
  LetBumpersMeetAlliesOnly();
  ShowLeafControls(false);
  subscription_ = GameController::OnGameEvent.Add(this, &RescueLevelController::OnGameEvent);
}

void RescueLevelController::OnDestroy() {
  // The subscription refers to this object, so it must end with it. The restore below also covers
  // a level destroyed without an Unload.
  GameController::OnGameEvent.Remove(subscription_);
  RestoreLayerCollisions();
}

// An enemy's bumper and an ally's reach are triggers that see each other
// and nothing else, so a crowd of enemies costs no contacts among its
// bumpers. Only the pairs that need it change.
void RescueLevelController::LetBumpersMeetAlliesOnly() {
  const int reach = engine::ProjectSettings::NameToLayer("AllyReach");
  const int bumpers = engine::ProjectSettings::NameToLayer("EnemyBumpers");
  // If either lookup gives a negative index, the collisions stay as they are.
  if (reach < 0 || bumpers < 0) return;
  constexpr auto kLayers = static_cast<int>(engine::physics::LayerMatrix::kLayerCount);
  for (int layer : {reach, bumpers})
    for (int other = 0; other < kLayers; ++other) {
      // True only for the pair of the two layers. With reach 8 and bumpers 9, (8, 9) and (9, 8)
      // meet, while (8, 8), (9, 9) and (8, 0) do not.
      const bool meets = (layer == reach && other == bumpers) || (layer == bumpers && other == reach);
      // "Ignored" equal to "should meet" means that the pair is in the wrong state, so only such
      // pairs are switched.
      if (engine::Physics::GetIgnoreLayerCollision(layer, other) == meets)
        engine::Physics::IgnoreLayerCollision(layer, other, !meets);
    }
}

// Only the pairs that changed: each change refreshes every body of the
// world, a leaf level's thousands included.
void RescueLevelController::RestoreLayerCollisions() const {
  constexpr auto kLayers = static_cast<int>(engine::physics::LayerMatrix::kLayerCount);
  const engine::physics::LayerMatrix& now = engine::Physics::Layers();
  for (int a = 0; a < kLayers; ++a)
    for (int b = a; b < kLayers; ++b) {
      // Starting b at a visits each unordered pair once, a layer with itself included.
      const bool collides = layersBefore_.Collides(static_cast<uint32_t>(a), static_cast<uint32_t>(b));
      if (now.Collides(static_cast<uint32_t>(a), static_cast<uint32_t>(b)) != collides)
        engine::Physics::IgnoreLayerCollision(a, b, !collides);
    }
}

void RescueLevelController::Update() { ShowProgress(); }

// 1 - distanceToPad / startDistance, along the walk (z) that the finish test
// measures. The leader keeps its place in the group, so its start is the
// group's start plus that offset.
void RescueLevelController::ShowProgress() const {
  const AllyManager* group = allyManager.Get();
  const StickmanBlue* leader = group && !group->stickmansBlue.empty() ? group->stickmansBlue[0].Get() : nullptr;
  if (!leader) return;
  const float leaderZ = leader->transform().Position().z;
  // With the group's start at 0, the group now at 10 and the leader at 12, the leader started at
  // 2. A pad at 42 then gives 1 - 30 / 40, a quarter of the way.
  const float startZ = group->startPos.z + (leaderZ - group->transform().Position().z);
  const float startDistance = group->finishLinePos.z - startZ;
  const float distanceToPad = group->finishLinePos.z - leaderZ;
  // A leader whose start is level with the pad or beyond it counts as finished, which also keeps
  // the division away from zero.
  LevelProgressBar::ShowFraction(startDistance > 0 ? 1 - distanceToPad / startDistance : 1);
}

void RescueLevelController::ResetToDefault() {
  playing_ = false;
  ShowLeafControls(false);
  ClearEnemies();
  // The waves' reset clears every enemy of their tags, the spots' too: the
  // spots place their load-time blocks after it.
  if (EnemyWaveSpawner* waves = enemyWaveSpawner.Get()) waves->ResetSpawn();
  for (const auto& spawner : enemySpawners)
    if (spawner) spawner->ResetSpawn();
  if (ObstacleManager* obstacles = obstacleManager.Get()) obstacles->ResetPositions();
  // Runs after the clearing above, so kills that the clearing may have counted do not carry into
  // the new run.
  if (EnemiesManager::Instance) EnemiesManager::Instance->ResetValues();
  ResetAllies();
  if (BombLauncher* launcher = bombLauncher.Get()) {
    launcher->Clear();
    // The launcher stays disarmed until StartPlay, so a bomb cannot be thrown while the level
    // waits for the first touch.
    launcher->SetArmed(false);
    launcher->SetObstacleManager(obstacleManager.Get());
  }
  FollowAllies();
  SetHomeHint(hint);
  // Looked up once per reset and kept, so CheckFigures only copies the text and does not search
  // the scene.
  problem_ = FindProblem();
}

// The checks run from the group to its allies to the pad, and the first that fails gives the text.
// An empty string means no problem.
std::string RescueLevelController::FindProblem() const {
  if (!allyManager) return "the rescue level has no ally group (allyManager is unset)";
  std::vector<StickmanBlue*> allies;
  allyManager->gameObject().GetComponentsInChildren(allies, true);
  if (allies.empty()) return "the ally group has no ally (no StickmanBlue on or below it)";
  if (!scene().FindWithTag("LandingPad")) return "the rescue level has no landing pad (an object tagged LandingPad)";
  return {};
}

// Of five allies with two red, the total is 5 and 3 are left. The level is lost when none is left,
// but a group with no live ally handles has a total of 0 and is not reported as lost.
LevelCheckFigures RescueLevelController::CheckFigures() const {
  LevelCheckFigures figures;
  figures.kind = "rescue";
  figures.problem = problem_;
  if (const BombLauncher* launcher = bombLauncher.Get()) figures.bombsThrown = launcher->Thrown();
  if (EnemiesManager::Instance) figures.enemiesKilled = EnemiesManager::Instance->KilledEnemies();
  if (const AllyManager* group = allyManager.Get()) {
    for (const auto& ally : group->stickmansBlue) {
      if (!ally) continue;
      ++figures.alliesTotal;
      if (!ally->transformedToRed) ++figures.alliesLeft;
    }
  }
  figures.lost = figures.alliesTotal > 0 && figures.alliesLeft == 0;
  return figures;
}

void RescueLevelController::ClearEnemies() {
  for (const auto& spawner : enemySpawners)
    if (spawner) spawner->KillAllEnemies();
  if (EnemyWaveSpawner* waves = enemyWaveSpawner.Get()) waves->KillAllEnemies();
}

// The group stands at its start, every ally active and blue, counting from
// scratch; ResetPosition reads the finish line from the landing pad. It runs
// before the group's first frame of play (the first touch comes later).
void RescueLevelController::ResetAllies() {
  AllyManager* group = allyManager.Get();
  if (!group) return;
  group->StopMovement();
  group->enemyNearTimes = 0;
  std::vector<StickmanBlue*> allies;
  group->gameObject().GetComponentsInChildren(allies, true);
  for (StickmanBlue* ally : allies) {
    ally->transformedToRed = false;
    // This also cancels a get-up still pending from the last run, so it cannot fire in the new
    // one.
    ally->EnableCollider();
    ally->ShowOwnColours();
  }
  group->ResetPosition();
  SetAlliesWalking(false);
}

void RescueLevelController::SetAlliesWalking(bool walking) {
  AllyManager* group = allyManager.Get();
  if (!group) return;
  std::vector<engine::render::Animator*> animators;
  group->gameObject().GetComponentsInChildren(animators, true);
  for (engine::render::Animator* animator : animators) animator->SetBool(kRunning, walking);
}

// The camera is reached through the leaf machine although that object is switched off.
// ShowLeafControls(true) reverses this.
void RescueLevelController::FollowAllies() {
  PlayerController* machine = PlayerController::Instance;
  engine::camera::VirtualCamera* cam = machine ? machine->followCamera.Get() : nullptr;
  if (cam && allyManager) cam->follow = &allyManager->gameObject();
}

void RescueLevelController::StartPlay() {
  // The flag falls only in StopPlay and ResetToDefault, so further calls during play do not start
  // the waves again.
  if (playing_) return;
  playing_ = true;
  if (AllyManager* group = allyManager.Get()) group->StartMovement();
  SetAlliesWalking(true);
  if (EnemiesManager::Instance) EnemiesManager::Instance->StartAll();
  if (EnemyWaveSpawner* waves = enemyWaveSpawner.Get()) waves->StartSpawn();
  if (BombLauncher* launcher = bombLauncher.Get()) launcher->SetArmed(true);
}

void RescueLevelController::StopPlay() {
  // A finished level is stopped by its game event and again by Unload; the second call does
  // nothing.
  if (!playing_) return;
  playing_ = false;
  if (AllyManager* group = allyManager.Get()) group->StopMovement();
  SetAlliesWalking(false);
  if (EnemiesManager::Instance) EnemiesManager::Instance->StopAll();
  if (EnemyWaveSpawner* waves = enemyWaveSpawner.Get()) waves->StopAllRoutines();
  if (BombLauncher* launcher = bombLauncher.Get()) launcher->SetArmed(false);
}

void RescueLevelController::Unload() {
  // Stopping comes first because it ends the wave routines, which could otherwise place enemies
  // after the clearing.
  StopPlay();
  ClearEnemies();
  if (BombLauncher* launcher = bombLauncher.Get()) launcher->Clear();
  ShowLeafControls(true);
  RestoreLayerCollisions();
}

void RescueLevelController::PublishTo(LevelManager& manager) {
  if (manager.currentRescueLevel) return;
  manager.currentRescueLevel = this;
  // The reset slot is taken only if it is empty, while the flow slot below is overwritten.
  if (!manager.currentLevelReset) manager.currentLevelReset = this;
  manager.currentLevelFlow = this;
}

RescueLevelController* LevelManager::CurrentRescueLevel() const { return currentRescueLevel.Get(); }

void RescueLevelController::OnGameEvent(GameEvent gameEvent) {
  if (gameEvent == GameEvent::LevelCompleted || gameEvent == GameEvent::PlayerDie) StopPlay();
}

}  // namespace game
