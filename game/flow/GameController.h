#pragma once

#include <optional>
#include <string>

#include "engine/camera/VirtualCamera.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Notification.h"
#include "game/flow/GameEvent.h"
#include "game/flow/IReset.h"
#include "game/flow/PlayerData.h"

namespace game {

// The game flow: loads or creates the player record, starts the level on the
// first joystick touch, owns the time scale, answers the menu buttons, counts
// sessions and reacts to level completion and failure.
class GameController : public engine::Component {
 public:
  static GameController* Instance;
  // The game-event channel. Level logic raises events here; the controller's
  // handler runs synchronously inside the raise.
  static engine::Notification<GameEvent> OnGameEvent;
  // The player record for the whole run of the app; present from creation on.
  static std::optional<game::PlayerData> PlayerData;
  // The machine the controller puts back with every level reset and restart:
  // the player's controller publishes itself here as it wakes and clears it
  // as it goes, like Instance.
  static IReset* PlayerReset;

  const std::string ISO_8601 = "yyyy-MM-dd\\THH:mm:ss";
  engine::Handle<engine::camera::CameraBrain> cameraBrain;
  engine::Handle<engine::camera::VirtualCamera> finishCam;
  bool isLevelCompleted = false;
  bool isLevelPaused = false;
  bool isLevelStarted = false;

  static void Reflect(engine::FieldBuilder<GameController>& f);

  bool IsLevelCompleted() const { return isLevelCompleted; }
  bool IsLevelPaused() const { return isLevelPaused; }
  bool IsLevelStarted() const { return isLevelStarted; }

  void Awake() override;
  void Start() override;
  void OnApplicationPause(bool paused) override;
  void OnDestroy() override;

  void OnGameEventOuter(GameEvent gameEvent);
  void ResetLevel();
  void StartLevel();
  void RestartLevel();
  void PauseGame();
  void UnpauseGame();

  // Bound to the menu panels' buttons. The play button closes the settings
  // and brings back what they covered: the level-complete panel after a
  // completion, the restart panel (still paused) after a failure.
  void RestartButtonMenu();
  void SettingButtonMenu();
  void PlayButtonMenu();
  void LoadNextLevelMenuButton();

  // The camera operations; scene data (an animation, a tool) may call them.
  void ActivateStartCam();
  void ActivateFinishCam();

 private:
  void InitAndLoadData();
  void GameEventsListener(GameEvent gameEvent);
  void DragDetector_OnDrag(bool isDragging);

  // The static notifications outlive the scene: leave them on destroy.
  int gameEventSubscription_ = 0;
  int dragSubscription_ = 0;
  // Set by PlayerDie until the next level reset or resume.
  bool failed_ = false;
  // The settings were opened while failed_: play returns to the failure.
  bool settingsOverFailure_ = false;
};

}  // namespace game
