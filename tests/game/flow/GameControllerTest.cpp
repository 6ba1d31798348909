/*
 * Plays the level flow through the controller, the level manager, the save file and the panels,
 * and checks what is shown, logged and stored. A test may first write a save, which has to happen
 * before StartGame() since the record is read during start-up. It then steps frames and raises
 * game events, calls the menu handlers or taps real buttons. Results are read from the
 * controller's flags, the time scale, the panels, the log and the save loaded again.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <limits>
#include <string_view>
#include <vector>

#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/GameController.h"
#include "game/flow/LevelManager.h"
#include "game/flow/SaveSystem.h"
#include "game/flow/UIManager.h"
#include "tests/support/GameFixture.h"

namespace game {
namespace {

class GameControllerTest : public testing_support::GameFixture {
 protected:
  // Dereferences a global instance, so it is for use after StartGame().
  GameController& controller() { return *GameController::Instance; }
  UIManager& ui() { return *UIManager::Instance; }
  // A handle without a live object counts as not shown, so a destroyed panel does not crash the
  // check.
  bool Shown(engine::Handle<engine::GameObject>& panel) { return panel && panel->ActiveInHierarchy(); }
  void Raise(GameEvent e) { GameController::OnGameEvent.Invoke(e); }
  void SaveLevel(int level) {
    PlayerData d;
    // A present date makes the record count as registered already, so start-up keeps it.
    d.regDate = engine::WallClock::ToFileTime(engine::WallClock::UtcNow());
    d.sessionCount = 4;
    d.currentLevel = level;
    SaveSystem::SavePlayerData(d);
  }
  // Taps the middle of the named button's rect, as a finger would; the
  // finger lifts, and the button acts, on the second frame.
  void PressButton(std::string_view name) {
    std::vector<engine::ui::Button*> buttons;
    scene().FindObjectsOfType(buttons);
    // Hidden buttons are passed over, and the first visible match ends the search. FAIL() below
    // ends only this helper; the calling test goes on to its next line.
    for (engine::ui::Button* b : buttons)
      if (b->gameObject().Name() == name && b->gameObject().ActiveInHierarchy())
        return Press(*b);
    FAIL() << "no visible button named " << name;
  }
  // Our panels catch every touch, so the gear under them cannot be pressed.
  // A layout whose panels let touches through reaches the settings from any
  // panel; this makes the scene such a layout.
  void LetPanelsPassTouchesToTheGear() {
    for (auto* panel : {&ui().endLevelPanel, &ui().restartPanel})
      (*panel)->GetComponent<engine::ui::Image>()->SetRaycastTarget(false);
  }
  // The one button on a panel.
  void PressButtonOn(engine::Handle<engine::GameObject>& panel) {
    // Guards the dereference below: a panel that is not shown stops the helper before the press.
    ASSERT_TRUE(Shown(panel));
    Press(*panel->GetComponentInChildren<engine::ui::Button>());
  }
  void Press(engine::ui::Button& button) {
    Tap(button.GetComponent<engine::ui::RectTransform>()->WorldRect().Center());
    Frames(1);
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
  // A new record begins at one session and the resume during start-up adds another, so two is both
  // reported and saved.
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
  // The event comes on five frames in a row. Only the first may count: the level goes from 3 to 4,
  // where counting each would end at 8.
  for (int i = 0; i < 5; ++i) {
    Raise(GameEvent::LevelCompleted);
    Frames(1);
  }
  EXPECT_EQ(LevelManager::Instance->CurrentLevel(), 4);
  EXPECT_EQ(log.Count("Game Saved"), 1);
  EXPECT_EQ(log.Count("EventLogger.level_complete=4"), 1);
  EXPECT_EQ(log.Count("EventLogger.last_level=4"), 1);
  EXPECT_EQ(SaveSystem::LoadPlayerData()->currentLevel, 4);
  // The panel has a delay that the few frames so far do not use up and the next 1.1 seconds do.
  EXPECT_FALSE(Shown(ui().endLevelPanel));
  Seconds(1.1f);
  EXPECT_TRUE(Shown(ui().endLevelPanel));
}

TEST_F(GameControllerTest, PlayerDieIsDroppedWhilePausedAndActedOnOnce) {
  StartGame();
  Frames(2);
  // Opening the settings pauses the level, and a death raised in that state must neither show the
  // panel nor be reported.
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
  // A second touch in the same run must not report another start; the count below stays at one.
  TouchDown(kStick);
  Frames(1);
  TouchUp(kStick);
  Frames(1);
  EXPECT_TRUE(controller().IsLevelStarted());
  EXPECT_EQ(log.Count("EventLogger.level_start=1"), 1);
  // Restarting clears the started state, so the next touch reports level_start a second time.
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
  // Unlike a restart, this leaves the level started: it lifts the pause and hides the panel, and
  // the touch below adds no second level_start.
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
    // Written before each start, over the good save that the previous pass left behind. The
    // unnamed stream closes at once, so StartGame() finds the whole content.
    std::ofstream(data.Path() / "appdata.save", std::ios::binary) << bytes;
    StartGame();
    Frames(2);
    EXPECT_EQ(GameController::PlayerData->currentLevel, 1);
    EXPECT_EQ(SaveSystem::LoadPlayerData()->sessionCount, 2);
    // Clears the scene so that the next pass can start the game afresh.
    engine->ResetScene("between");
  }
}

// The settings opened over a finished or failed level must not hide, for
// good, the only way on from it.
TEST_F(GameControllerTest, SettingsAndPlayBringBackThePanelTheLevelWasShowing) {
  StartGame();
  LetPanelsPassTouchesToTheGear();
  Frames(2);
  TouchDown(kStick);
  Frames(1);
  TouchUp(kStick);
  Frames(1);

  Raise(GameEvent::LevelCompleted);
  Seconds(1.1f);
  PressButton("SettingsButton");
  EXPECT_FALSE(Shown(ui().endLevelPanel));
  PressButtonOn(ui().settingsPanel);
  Frames(1);
  EXPECT_TRUE(Shown(ui().endLevelPanel));
  // Completion does not pause the level, so closing the settings sets time running again with the
  // panel back up.
  EXPECT_FALSE(controller().IsLevelPaused());
  EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
  PressButtonOn(ui().endLevelPanel);
  // Completion had already moved the level from 1 to 2; the panel's button loads it and clears the
  // completed state.
  EXPECT_EQ(LevelManager::Instance->CurrentLevel(), 2);
  EXPECT_FALSE(controller().IsLevelCompleted());

  TouchDown(kStick);
  Frames(1);
  TouchUp(kStick);
  Raise(GameEvent::PlayerDie);
  Frames(1);
  PressButton("SettingsButton");
  PressButtonOn(ui().settingsPanel);
  EXPECT_TRUE(Shown(ui().restartPanel));
  // A failure does pause the level, so closing the settings must bring back the restart panel with
  // time still stopped.
  EXPECT_TRUE(controller().IsLevelPaused());
  EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
  PressButtonOn(ui().restartPanel);
  EXPECT_FALSE(controller().IsLevelPaused());
  EXPECT_TRUE(log.Contains("EventLogger.level_restart=2"));
}

// A completion inside the panel's delay: the panel still comes, once.
TEST_F(GameControllerTest, SettingsDuringThePanelDelayStillLeadToThePanel) {
  StartGame();
  Frames(2);
  Raise(GameEvent::LevelCompleted);
  Frames(10);
  PressButton("SettingsButton");
  // Longer than the panel's delay, yet the panel must not come up over the open settings. Once
  // they are closed, it appears within 1.1 seconds.
  Seconds(2);
  EXPECT_FALSE(Shown(ui().endLevelPanel));
  PressButtonOn(ui().settingsPanel);
  Seconds(1.1f);
  EXPECT_TRUE(Shown(ui().endLevelPanel));
  EXPECT_FALSE(Shown(ui().settingsPanel));
}

// Counters from a save at their limit stay there instead of wrapping.
TEST_F(GameControllerTest, CountersAtTheirLimitSaturate) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  // Start-up adds a session and completion adds a level, so each counter, already at 2147483647,
  // is pushed once past its limit.
  PlayerData d{.regDate = engine::WallClock::ToFileTime(engine::WallClock::UtcNow()), .sessionCount = kMax,
               .currentLevel = kMax};
  SaveSystem::SavePlayerData(d);
  StartGame();
  Frames(2);
  Raise(GameEvent::LevelCompleted);
  Frames(1);
  const auto saved = SaveSystem::LoadPlayerData();
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->sessionCount, kMax);
  EXPECT_EQ(saved->currentLevel, kMax);
}

// Registration dates no date matches count as no registration date: the
// record is registered again, now, and keeps its other values.
TEST_F(GameControllerTest, RegDatesOutsideTheDateRangeAreRegisteredAgain) {
  const engine::WallClock::TimePoint now = engine::WallClock::FromFileTime(133'500'000'000'000'000);
  // A fixed clock lets the new registration date be compared exactly.
  engine::WallClock::SetForTesting(now);
  // Covers both sides of the range, just outside it and at the far ends of the type.
  for (int64_t regDate : {int64_t{-1}, std::numeric_limits<int64_t>::min(), PlayerData::kMaxRegDate + 1,
                          std::numeric_limits<int64_t>::max()}) {
    SCOPED_TRACE(regDate);
    SaveSystem::SavePlayerData({.regDate = regDate, .sessionCount = 6, .currentLevel = 3});
    StartGame();
    Frames(1);
    const auto saved = SaveSystem::LoadPlayerData();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->regDate, engine::WallClock::ToFileTime(now));
    // 6 plus this start gives 7; a record created anew would show 2 sessions and level 1.
    EXPECT_EQ(saved->sessionCount, 7);
    EXPECT_EQ(saved->currentLevel, 3);
    engine->ResetScene("between");
  }
}

}  // namespace
}  // namespace game
