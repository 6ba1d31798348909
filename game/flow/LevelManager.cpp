#include "game/flow/LevelManager.h"

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "game/flow/GameController.h"
#include "game/leaves/LevelController.h"
#include "game/rescue/EnemyWaveSpawner.h"
#include "game/rescue/ObstacleManager.h"

namespace game {

LevelManager* LevelManager::Instance = nullptr;

LevelController* LevelManager::CurrentLevelController() const { return currentLevelController.Get(); }
ObstacleManager* LevelManager::CurrentLevelObstaclesManger() const { return currentLevelObstaclesManger.Get(); }
EnemyWaveSpawner* LevelManager::CurrentEnemyWaveSpawner() const { return currentEnemyWaveSpawner.Get(); }

void LevelManager::Awake() {
  Instance = this;
  maxExistingLevelPrefab = CheckLastExistingLevelPrefab();
}

void LevelManager::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

int LevelManager::CheckLastExistingLevelPrefab() {
  engine::Assets& assets = engine::Assets::Get();
  int k = 1;
  while (assets.LoadTemplate(LevelNamePrefix + std::to_string(k))) ++k;
  assets.UnloadUnused();
  return k - 1;
}

int LevelManager::ChooseTemplate(int level) const {
  if (level >= 1 && level <= maxExistingLevelPrefab) return level;
  // Both ends included: 1..N.
  return engine::Random::Range(1, maxExistingLevelPrefab + 1);
}

void LevelManager::LoadCurrentLevel() {
  if (GameController::PlayerData) currentLevel = GameController::PlayerData->currentLevel;
  LoadLevel(ChooseTemplate(currentLevel));
}

void LevelManager::LoadNextLevel() {
  LoadLevel(ChooseTemplate(currentLevel));
  GameController::Instance->ResetLevel();
}

void LevelManager::LoadLevel(int level) {
  previousLevelPrefab = currentLevelPrefab;
  std::string name = LevelNamePrefix + std::to_string(level);
  auto prototype = engine::Assets::Get().LoadTemplate(name);
  if (!prototype) return;
  engine::GameObject* instance = scene().Instantiate(*prototype);
  currentLevelPrefab = instance;
  if (!instance) return;
  if (engine::GameObject* previous = previousLevelPrefab.Get()) {
    // Gone now, not at the end of the frame: the reset that follows must not
    // see the old level's leaves or controllers.
    previous->SetActive(false);
    scene().Destroy(*previous);
  }
  currentLevelObstaclesManger = instance->GetComponentInChildren<ObstacleManager>();
  currentEnemyWaveSpawner = instance->GetComponentInChildren<EnemyWaveSpawner>();
  currentLevelController = instance->GetComponentInChildren<LevelController>();
  instance->SetName(name);
}

}  // namespace game
