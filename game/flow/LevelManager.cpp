#include "game/flow/LevelManager.h"

#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "game/flow/GameController.h"
#include "game/flow/ILevelComponent.h"
#include "game/flow/ILevelFlow.h"

namespace game {

LevelManager* LevelManager::Instance = nullptr;

IReset* LevelManager::CurrentLevelReset() const { return dynamic_cast<IReset*>(currentLevelReset.Get()); }
ILevelFlow* LevelManager::CurrentLevelFlow() const { return dynamic_cast<ILevelFlow*>(currentLevelFlow.Get()); }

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
  // The old level is switched off before the new one is made, so nothing of
  // the new one (a spawner looking for the object tagged "Player") finds it.
  engine::GameObject* previous = previousLevelPrefab.Get();
  if (ILevelFlow* flow = CurrentLevelFlow()) flow->Unload();
  if (previous) previous->SetActive(false);
  engine::GameObject* instance = scene().Instantiate(*prototype);
  currentLevelPrefab = instance;
  if (!instance) {
    if (previous) previous->SetActive(true);
    currentLevelPrefab = previous;
    return;
  }
  // Gone now, not at the end of the frame: the reset that follows must not
  // see the old level's leaves or controllers.
  if (previous) scene().Destroy(*previous);
  PublishParts(*instance);
  instance->SetName(name);
}

void LevelManager::PublishParts(engine::GameObject& level) {
  currentLevelObstaclesManger = {};
  currentEnemyWaveSpawner = {};
  currentLevelController = {};
  currentLevelReset = {};
  currentRescueLevel = {};
  currentLevelFlow = {};
  std::vector<ILevelComponent*> parts;
  level.GetComponentsInChildren(parts);
  for (ILevelComponent* part : parts) part->PublishTo(*this);
}

}  // namespace game
