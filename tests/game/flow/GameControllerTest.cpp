#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Time.h"
#include "game/flow/GameController.h"
#include "game/flow/LevelManager.h"
#include "game/flow/SaveSystem.h"
#include "game/flow/UIManager.h"
#include "tests/support/GameFixture.h"

namespace game {
namespace {

class GameControllerTest : public testing_support::GameFixture {
 protected:
  GameController& controller() { return *GameController::Instance; }
  UIManager& ui() { return *UIManager::Instance; }
  bool Shown(engine::Handle<engine::GameObject>& panel) { return panel && panel->ActiveInHierarchy(); }
  void Raise(GameEvent e) { GameController::OnGameEvent.Invoke(e); }
  void SaveLevel(int level) {
    PlayerData d;
    d.regDate = engine::WallClock::ToFileTime(engine::WallClock::UtcNow());
    d.sessionCount = 4;
    d.currentLevel = level;
    SaveSystem::SavePlayerData(d);
  }
  const glm::vec2 kStick{270, 300};
};

TEST_F(GameControllerTest, FirstStartCreatesTheRecordThenCountsTheStartUpResume) {
  StartGame();
  auto lines = log.Lines();
  std::vector<std::string> expected = {"No game saved!", "Game Saved"};
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "No game saved!");
  EXPECT_EQ(lines[1], "Game Saved");
  EXPECT_EQ(log.StartingWith("EventLogger.reg_day=").size(), 1u);
  EXPECT_EQ(log.StartingWith("EventLogger.days_after_reg=0").size(), 1u);
  EXPECT_TRUE(log.Contains("EventLogger.session_count=2"));
  EXPECT_TRUE(log.Contains("EventLogger.game_start=2"));
  auto saved = SaveSystem::LoadPlayerData();
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->sessionCount, 2);
  EXPECT_EQ(saved->currentLevel, 1);
}

TEST_F(GameControllerTest, LevelCompletedOnManyFramesAdvancesAndSavesOnce) {
  SaveLevel(3);
  StartGame();
  Frames(2);
  log.Clear();
  for (int i = 0; i < 5; ++i) {
    Raise(GameEvent::LevelCompleted);
    Frames(1);
  }
  EXPECT_EQ(LevelManager::Instance->CurrentLevel(), 4);
  EXPECT_EQ(log.Count("Game Saved"), 1);
  EXPECT_EQ(log.Count("EventLogger.level_complete=4"), 1);
  EXPECT_EQ(log.Count("EventLogger.last_level=4"), 1);
  EXPECT_EQ(SaveSystem::LoadPlayerData()->currentLevel, 4);
  EXPECT_FALSE(Shown(ui().endLevelPanel));
  Seconds(1.1f);
  EXPECT_TRUE(Shown(ui().endLevelPanel));
}

TEST_F(GameControllerTest, PlayerDieIsDroppedWhilePausedAndActedOnOnce) {
  StartGame();
  Frames(2);
  controller().SettingButtonMenu();
  Raise(GameEvent::PlayerDie);
  EXPECT_FALSE(Shown(ui().restartPanel));
  EXPECT_TRUE(log.StartingWith("EventLogger.level_fail=").empty());
  controller().PlayButtonMenu();
  Raise(GameEvent::PlayerDie);
  Raise(GameEvent::PlayerDie);
  EXPECT_TRUE(Shown(ui().restartPanel));
  EXPECT_EQ(log.Count("EventLogger.level_fail=1; reason=PlayerDie"), 1);
  EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
}

TEST_F(GameControllerTest, FirstTouchStartsPlayOnceUntilTheNextReset) {
  StartGame();
  Frames(2);
  TouchDown(kStick);
  Frames(1);
  TouchUp(kStick);
  Frames(1);
  TouchDown(kStick);
  Frames(1);
  TouchUp(kStick);
  Frames(1);
  EXPECT_TRUE(controller().IsLevelStarted());
  EXPECT_EQ(log.Count("EventLogger.level_start=1"), 1);
  controller().RestartButtonMenu();
  EXPECT_TRUE(log.Contains("RestartButtonMenu"));
  EXPECT_TRUE(log.Contains("EventLogger.level_restart=1"));
  TouchDown(kStick);
  Frames(1);
  EXPECT_EQ(log.Count("EventLogger.level_start=1"), 2);
}

TEST_F(GameControllerTest, PlayButtonAfterFailureResumesWithoutRestartingPlay) {
  StartGame();
  Frames(2);
  TouchDown(kStick);
  Frames(1);
  TouchUp(kStick);
  Raise(GameEvent::PlayerDie);
  controller().PlayButtonMenu();
  EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
  EXPECT_FALSE(controller().IsLevelPaused());
  EXPECT_FALSE(Shown(ui().restartPanel));
  EXPECT_TRUE(controller().IsLevelStarted());
  TouchDown(kStick);
  Frames(1);
  EXPECT_EQ(log.Count("EventLogger.level_start=1"), 1);
}

TEST_F(GameControllerTest, EventsNobodyRaisesChangeNothing) {
  StartGame();
  Frames(2);
  log.Clear();
  for (GameEvent e : {GameEvent::InitPlayer, GameEvent::LevelStarted, GameEvent::PlayerPassFinishLine}) Raise(e);
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_FALSE(controller().IsLevelCompleted());
  EXPECT_FALSE(controller().IsLevelPaused());
}

TEST_F(GameControllerTest, UnreadableSaveStartsAFreshRecordAndGoesOn) {
  for (const std::string& bytes : {std::string(), std::string("garbage"), std::string(40, '\0')}) {
    std::ofstream(data.Path() / "appdata.save", std::ios::binary) << bytes;
    StartGame();
    Frames(2);
    EXPECT_EQ(GameController::PlayerData->currentLevel, 1);
    EXPECT_EQ(SaveSystem::LoadPlayerData()->sessionCount, 2);
    engine->ResetScene("between");
  }
}

}  // namespace
}  // namespace game
