#include "game/flow/LevelManager.h"

#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "game/flow/GameController.h"
#include "game/flow/ILevelComponent.h"

namespace game {

LevelManager* LevelManager::Instance = nullptr;

IReset* LevelManager::CurrentLevelReset() const { return dynamic_cast<IReset*>(currentLevelReset.Get()); }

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
  PublishParts(*instance);
  instance->SetName(name);
}

void LevelManager::PublishParts(engine::GameObject& level) {
  currentLevelObstaclesManger = {};
  currentEnemyWaveSpawner = {};
  currentLevelController = {};
  currentLevelReset = {};
  std::vector<ILevelComponent*> parts;
  level.GetComponentsInChildren(parts);
  for (ILevelComponent* part : parts) part->PublishTo(*this);
}

}  // namespace game
