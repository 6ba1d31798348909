#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace game {

class EnemyWaveSpawner;
class LevelController;
class ObstacleManager;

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

  void Awake() override;
  void OnDestroy() override;

  int CurrentLevel() const { return currentLevel; }
  void SetCurrentLevel(int level) { currentLevel = level; }
  LevelController* CurrentLevelController() const;
  ObstacleManager* CurrentLevelObstaclesManger() const;
  EnemyWaveSpawner* CurrentEnemyWaveSpawner() const;

  void LoadCurrentLevel();
  void LoadNextLevel();

  // The template number used for level number level (random beyond the last).
  int ChooseTemplate(int level) const;

 private:
  int CheckLastExistingLevelPrefab();
  void LoadLevel(int level);
};

}  // namespace game
