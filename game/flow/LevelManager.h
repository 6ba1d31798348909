#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "game/flow/IReset.h"

namespace game {

class EnemyWaveSpawner;
class ILevelFlow;
class LevelController;
class ObstacleManager;
class RescueLevelController;

// Counts the level templates ("ObjectsLevel1", "ObjectsLevel2", ...) at
// start-up, instantiates the template of a level and publishes the loaded
// level's controllers. Level numbers go on past the last template; beyond
// it a template is drawn at random.
class LevelManager : public engine::Component {
 public:
  static LevelManager* Instance;

  const std::string LevelNamePrefix = "ObjectsLevel";
  int maxExistingLevelPrefab = 1;
  int currentLevel = 1;
  engine::Handle<engine::GameObject> previousLevelPrefab;
  engine::Handle<engine::GameObject> currentLevelPrefab;
  // The rescue level's obstacle registry and wave spawner, for the rescue
  // flow; leaf levels have neither.
  engine::Handle<ObstacleManager> currentLevelObstaclesManger;
  engine::Handle<EnemyWaveSpawner> currentEnemyWaveSpawner;
  engine::Handle<LevelController> currentLevelController;
  // The loaded level's own component when it is a rescue level.
  engine::Handle<RescueLevelController> currentRescueLevel;
  // What the game controller puts back on every level reset: the loaded
  // level's controller, or none.
  engine::Handle<engine::Component> currentLevelReset;
  // The loaded level's start and unload steps, when it has them (a rescue
  // level), or none.
  engine::Handle<engine::Component> currentLevelFlow;

  void Awake() override;
  void OnDestroy() override;

  int CurrentLevel() const { return currentLevel; }
  void SetCurrentLevel(int level) { currentLevel = level; }
  // The loaded level's parts, as they published themselves (ILevelComponent)
  // when it was instantiated; each is defined beside its own type, so the
  // game flow depends on none of them.
  LevelController* CurrentLevelController() const;
  RescueLevelController* CurrentRescueLevel() const;
  ObstacleManager* CurrentLevelObstaclesManger() const;
  EnemyWaveSpawner* CurrentEnemyWaveSpawner() const;
  IReset* CurrentLevelReset() const;
  ILevelFlow* CurrentLevelFlow() const;

  void LoadCurrentLevel();
  void LoadNextLevel();

  // The template number used for level number level (random beyond the last).
  int ChooseTemplate(int level) const;

 private:
  int CheckLastExistingLevelPrefab();
  void LoadLevel(int level);
  void PublishParts(engine::GameObject& level);
};

}  // namespace game
