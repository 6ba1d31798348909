/*
 * Runs one level's cycle from the home screen to completion or failure and back. Start loads the
 * level and puts everything in its initial state, the first drag begins play, and events raised on
 * the static channel end it. The menu buttons then either reset the same level or have
 * LevelManager load the next one, which calls back into ResetLevel. The level and pause flags
 * decide which events and drags still count, so they must change together with the time scale and
 * the panels. LevelManager, UIManager and PlayerReset are used without null checks and must be in
 * place before Start.
 */
#include "game/flow/GameController.h"

#include <cstdint>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/WallClock.h"
#include "game/analytics/EventLogger.h"
#include "game/flow/GlobalSettings.h"
#include "game/flow/ILevelFlow.h"
#include "game/flow/LevelManager.h"
#include "game/flow/SaveSystem.h"
#include "game/flow/UIManager.h"
#include "game/input/FloatingJoystick.h"

namespace game {
namespace {

// Counters stop at their largest value instead of wrapping to negative.
int32_t PlusOne(int32_t value) { return value < std::numeric_limits<int32_t>::max() ? value + 1 : value; }

}  // namespace

GameController* GameController::Instance = nullptr;
IReset* GameController::PlayerReset = nullptr;
engine::Notification<GameEvent> GameController::OnGameEvent;
// The template argument is looked up at namespace scope, so it names the struct and not this
// member.
std::optional<PlayerData> GameController::PlayerData;

const char* ToString(GameEvent e) {
  switch (e) {
    case GameEvent::InitPlayer: return "InitPlayer";
    case GameEvent::LevelStarted: return "LevelStarted";
    case GameEvent::PlayerPassFinishLine: return "PlayerPassFinishLine";
    case GameEvent::LevelCompleted: return "LevelCompleted";
    case GameEvent::PlayerDie: return "PlayerDie";
  }
  return "Unknown";
}

void GameController::Reflect(engine::FieldBuilder<GameController>& f) {
  f.Field("cameraBrain", &GameController::cameraBrain).Field("finishCam", &GameController::finishCam);
}

// The record has to be filled here because Start leads to LevelManager::LoadCurrentLevel, which
// takes the level number from it.
void GameController::Awake() {
  Instance = this;
  gameEventSubscription_ = OnGameEvent.Add(this, &GameController::GameEventsListener);
  dragSubscription_ = FloatingJoystick::IsDragging.Add(this, &GameController::DragDetector_OnDrag);
  GlobalSettings::ApplySettings();
  InitAndLoadData();
}

void GameController::OnDestroy() {
  // A controller that woke later has already taken the slot and must keep it.
  if (Instance == this) Instance = nullptr;
  OnGameEvent.Remove(gameEventSubscription_);
  FloatingJoystick::IsDragging.Remove(dragSubscription_);
}

// The first two branches stamp a registration date, save it and go on to log it. A record that
// already has one logs only the days since then and returns.
void GameController::InitAndLoadData() {
  PlayerData = SaveSystem::LoadPlayerData();
  std::chrono::system_clock::time_point registered;
  if (!PlayerData) {
    registered = engine::WallClock::UtcNow();
    // Inside the class the plain name PlayerData means the static member, so the type needs its
    // namespace.
    game::PlayerData fresh;
    fresh.regDate = engine::WallClock::ToFileTime(registered);
    fresh.sessionCount = 1;
    fresh.currentLevel = 1;
    PlayerData = fresh;
    SaveSystem::SavePlayerData(*PlayerData);
  } else if (!PlayerData->HasRegDate()) {
    registered = engine::WallClock::UtcNow();
    PlayerData->regDate = engine::WallClock::ToFileTime(registered);
    SaveSystem::SavePlayerData(*PlayerData);
  } else {
    EventLogger::LogDaysAfterRegistration(engine::WallClock::FromFileTime(PlayerData->regDate));
    return;
  }
  EventLogger::LogRegistrationDate(engine::WallClock::FormatIso(registered));
  EventLogger::LogDaysAfterRegistration(engine::WallClock::FromFileTime(PlayerData->regDate));
}

// LoadCurrentLevel, unlike LoadNextLevel, does not call ResetLevel itself.
void GameController::Start() {
  LevelManager::Instance->LoadCurrentLevel();
  ResetLevel();
}

void GameController::ResetLevel() {
  failed_ = false;
  settingsOverFailure_ = false;
  isLevelCompleted = false;
  isLevelStarted = false;
  if (IReset* level = LevelManager::Instance->CurrentLevelReset()) {
    level->ResetToDefault();
  } else {
    // No usable level template at all: keep the menus working and say why once.
    engine::Log::Error("GameController: no level is loaded; check the ObjectsLevel templates");
  }
  // Hides every panel, so it has to come before the home screen is shown.
  UnpauseGame();
  PlayerReset->ResetToDefault();
  UIManager::Instance->ShowHomeScreen();
  UIManager::Instance->UpdateCurrentLevelText();
}

void GameController::DragDetector_OnDrag(bool isDragging) {
  // ResetLevel clears the flag, so later drags in the same attempt change nothing here.
  if (isDragging && !isLevelStarted) {
    isLevelStarted = true;
    RestartLevel();
    if (ILevelFlow* flow = LevelManager::Instance->CurrentLevelFlow()) flow->StartPlay();
  }
}

void GameController::StartLevel() { RestartLevel(); }

// Puts back only the player and the clock; the level's own objects are reset in ResetLevel.
void GameController::RestartLevel() {
  UIManager::Instance->HideAllMenus();
  PlayerReset->ResetToDefault();
  UnpauseGame();
  EventLogger::LogLevelStart(LevelManager::Instance->CurrentLevel());
}

void GameController::PauseGame() {
  engine::Time::SetTimeScale(0);
  isLevelPaused = true;
}

void GameController::UnpauseGame() {
  engine::Time::SetTimeScale(1);
  isLevelPaused = false;
  UIManager::Instance->HideAllMenus();
}

void GameController::OnGameEventOuter(GameEvent gameEvent) { OnGameEvent.Invoke(gameEvent); }

void GameController::GameEventsListener(GameEvent gameEvent) {
  LevelManager& levels = *LevelManager::Instance;
  switch (gameEvent) {
    case GameEvent::LevelCompleted: {
      // A repeated completion event must not advance the level twice.
      if (isLevelCompleted) return;
      isLevelCompleted = true;
      // Finishing level 3 stores and saves 4 at once, so quitting on the panel resumes at 4. The
      // finished level stays loaded until the player asks for the next.
      levels.SetCurrentLevel(PlusOne(levels.CurrentLevel()));
      PlayerData->currentLevel = levels.CurrentLevel();
      SaveSystem::SavePlayerData(*PlayerData);
      UIManager::Instance->ShowLevelCompletedMenu(1.0f);
      int n = levels.CurrentLevel();
      EventLogger::LogLastFinishedLevel(n);
      EventLogger::LogLevelComplete(n);
      return;
    }
    case GameEvent::PlayerDie:
      // The first death pauses the game, so further ones are neither shown nor logged.
      if (isLevelPaused) return;
      UIManager::Instance->ShowRestartLevelMenu();
      EventLogger::LogLevelFail(levels.CurrentLevel(), ToString(gameEvent));
      engine::Time::SetTimeScale(0);
      isLevelPaused = true;
      failed_ = true;
      return;
    default:
      return;
  }
}

void GameController::RestartButtonMenu() {
  engine::Log::Info("RestartButtonMenu");
  ResetLevel();
  EventLogger::LogLevelRestart(LevelManager::Instance->CurrentLevel());
}

void GameController::SettingButtonMenu() {
  engine::Log::Info("SettingButtonMenu");
  // Remembered now because play must later choose between resuming and returning to the restart
  // panel.
  settingsOverFailure_ = failed_;
  engine::Time::SetTimeScale(0);
  isLevelPaused = true;
  UIManager::Instance->ShowSettingsMenu();
}

void GameController::PlayButtonMenu() {
  engine::Log::Info("PlayButtonMenu");
  // failed_ stays set on this path, so opening the settings again from the restart panel leads
  // back to it once more.
  if (settingsOverFailure_) {
    // Back to the failure the settings covered: paused, restart panel up.
    settingsOverFailure_ = false;
    UIManager::Instance->ShowRestartLevelMenu();
    return;
  }
  failed_ = false;
  UnpauseGame();
  // Unpausing hid every panel; without this one the completed level would
  // have no way on to the next.
  if (isLevelCompleted) UIManager::Instance->ShowLevelCompletedMenu(0);
}

void GameController::LoadNextLevelMenuButton() {
  engine::Log::Info("LoadNextLevelMenuButton");
  // LoadNextLevel finishes by calling ResetLevel, so no reset is needed here.
  LevelManager::Instance->LoadNextLevel();
}

void GameController::OnApplicationPause(bool paused) {
  // Only a return to the foreground counts as a session: a new record starts at 1 and the first
  // return makes it 2.
  if (paused) return;
  PlayerData->sessionCount = PlusOne(PlayerData->sessionCount);
  SaveSystem::SavePlayerData(*PlayerData);
  EventLogger::LogSessionCount(PlayerData->sessionCount);
  EventLogger::LogGameStarted(PlayerData->sessionCount);
}

// Each handle is checked on its own, so a scene that lacks one still gets the other change.
void GameController::ActivateStartCam() {
  if (auto* brain = cameraBrain.Get()) brain->defaultBlend = 0;
  if (auto* cam = finishCam.Get()) cam->SetPriority(9);
}

void GameController::ActivateFinishCam() {
  if (auto* brain = cameraBrain.Get()) brain->defaultBlend = 2;
  if (auto* cam = finishCam.Get()) cam->SetPriority(11);
}

}  // namespace game
