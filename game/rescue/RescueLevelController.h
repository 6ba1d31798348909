#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/physics/LayerMatrix.h"
#include "game/flow/GameEvent.h"
#include "game/flow/ILevelCheck.h"
#include "game/flow/ILevelComponent.h"
#include "game/flow/ILevelFlow.h"
#include "game/flow/IReset.h"

namespace game {

class AllyManager;
class BombLauncher;
class EnemySpawner;
class EnemyWaveSpawner;
class ObstacleManager;

// The level component of a rescue level, on its template's root; the game
// controller resets it on every level reset, as it resets a leaf level's
// LevelController. It drives the rescue pieces of its level, which do
// nothing by themselves: reset puts everything back before play, the first
// touch starts play, winning or losing stops it.
//
// While a rescue level is loaded the leaf machine is switched off and the
// follow camera follows the ally group; unloading the level switches the
// machine back on (ShowLeafControls) for whatever level comes next. The
// layer collisions the level changes (its bombs pass the group that throws
// them; the enemies' bumpers meet the allies' reach only) are put back as
// they were when it was created, so the next level plays with the run's own.
//
// It also reports the level's figures to the level check: bombs thrown and
// enemies killed since the reset, allies still blue of those at the start.
class RescueLevelController : public engine::Component,
                              public IReset,
                              public ILevelCheck,
                              public ILevelComponent,
                              public ILevelFlow {
 public:
  engine::Handle<AllyManager> allyManager;
  std::vector<engine::Handle<EnemySpawner>> enemySpawners;
  engine::Handle<EnemyWaveSpawner> enemyWaveSpawner;
  engine::Handle<ObstacleManager> obstacleManager;
  engine::Handle<BombLauncher> bombLauncher;
  // The home screen's call to action in this level; empty keeps the text
  // the home screen has.
  std::string hint;

  static void Reflect(engine::FieldBuilder<RescueLevelController>& f);

  // Switches the leaf machine off before the level's spawners, created
  // after this root, look for the object tagged "Player"; notes the layer
  // collisions to give back.
  void Awake() override;
  void OnDestroy() override;
  // Publishes itself as the level manager's rescue level, the level's reset
  // and its start and unload steps.
  void PublishTo(LevelManager& manager) override;
  // The progress bar follows the group's way from its start to the pad.
  void Update() override;

  // Enemies cleared and load-time spots placed again, waves ready, obstacles
  // back, death count 0, allies back at the start and blue, standing, with
  // the finish line read from the landing pad; bombs back in the pool.
  void ResetToDefault() override;
  // The first touch: the group walks, standing enemies start, waves start,
  // the launcher is armed. Once per reset.
  void StartPlay() override;
  // Won or lost: the group, the enemies and the launcher stop. The waves
  // stop placing enemies.
  void StopPlay();
  bool IsPlaying() const { return playing_; }
  // The level is being replaced: its enemies and bombs go back to the pool,
  // the leaf machine is shown again and the layer collisions are as before.
  void Unload() override;

  // The leaf level's machine, its joystick ring and the camera following it
  // are shown, or hidden for a rescue level.
  static void ShowLeafControls(bool shown);

  // The figures since the last reset; lost once every ally has turned red.
  // A level without an ally group or a landing pad reports that as its
  // problem.
  LevelCheckFigures CheckFigures() const override;

 private:
  void OnGameEvent(GameEvent gameEvent);
  void ClearEnemies();
  void ResetAllies();
  void SetAlliesWalking(bool walking);
  void FollowAllies();
  std::string FindProblem() const;
  void ShowProgress() const;
  void LetBumpersMeetAlliesOnly();
  void RestoreLayerCollisions() const;

  bool playing_ = false;
  int subscription_ = 0;
  std::string problem_;  // found at the reset
  engine::physics::LayerMatrix layersBefore_;
};

}  // namespace game
