/*
 * Drives the UI manager of the running game frame by frame and checks which panels show, how the
 * hand cursor moves and when delayed panels appear. Most tests start a menu through ui(), let
 * frames or seconds pass, then look at the panels again. Timing follows the engine's time scale,
 * which one test sets to zero.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/flow/LevelManager.h"
#include "game/flow/UIManager.h"
#include "tests/support/GameFixture.h"

namespace game {
namespace {

class UIManagerTest : public testing_support::GameFixture {
 protected:
  // ui() dereferences UIManager::Instance, so the game has to be started before a test can use it.
  void SetUp() override {
    GameFixture::SetUp();
    StartGame();
    Frames(2);
  }
  UIManager& ui() { return *UIManager::Instance; }
  // An empty handle counts as not shown, as does a panel hidden through an inactive parent.
  bool Shown(engine::Handle<engine::GameObject> panel) { return panel && panel->ActiveInHierarchy(); }
  bool TextShown() { return ui().hollabyText->gameObject().ActiveInHierarchy(); }
  glm::vec2 Hand() { return ui().handCursor->AnchoredPosition(); }
};

TEST_F(UIManagerTest, HomeScreenShowsOnlyTheTutorialAndTheCallToAction) {
  ui().ShowHomeScreen();
  EXPECT_TRUE(Shown(ui().swipeHelpPanel));
  EXPECT_TRUE(TextShown());
  EXPECT_FALSE(Shown(ui().endLevelPanel));
  EXPECT_FALSE(Shown(ui().settingsPanel));
  EXPECT_FALSE(Shown(ui().restartPanel));
  EXPECT_TRUE(ui().hollabySequence.IsPlaying());
  // Hand() returns a copy, so a still holds the old position after the frames have run.
  glm::vec2 a = Hand();
  Frames(10);
  EXPECT_NE(Hand(), a);
}

TEST_F(UIManagerTest, TheHandTracesAFigureEightRightAndDownFirst) {
  ui().ShowHomeScreen();
  Frames(6);
  glm::vec2 p = Hand();
  EXPECT_GT(p.x, ui().handStartPos.x);
  // A smaller y is further down.
  EXPECT_LT(p.y, ui().handStartPos.y);
}

TEST_F(UIManagerTest, HidingEverythingWhenNothingShowsBuildsNoPulse) {
  engine->ResetScene("empty ui");
  // Uses a manager of its own in an otherwise empty scene, with no panels assigned.
  auto* manager = scene().CreateObject("UI").AddComponent<UIManager>();
  manager->HideAllMenus();
  EXPECT_FALSE(manager->hollabySequence.IsValid());
}

TEST_F(UIManagerTest, ADelayedLevelCompletePanelStillAppearsAfterAnotherMenu) {
  // The panel's delay lies between 0.5 and 1.1 seconds: hidden at the first check, shown at the
  // second. Opening the settings must not cancel it.
  ui().ShowLevelCompletedMenu(1);
  Seconds(0.5f);
  ui().ShowSettingsMenu();
  EXPECT_TRUE(Shown(ui().settingsPanel));
  EXPECT_FALSE(Shown(ui().endLevelPanel));
  Seconds(0.6f);
  EXPECT_TRUE(Shown(ui().settingsPanel));
  EXPECT_TRUE(Shown(ui().endLevelPanel));
}

TEST_F(UIManagerTest, StoppedTimeHoldsTheHandAndThePendingPanel) {
  ui().ShowLevelCompletedMenu(1);
  ui().ShowSwipeHelpPanel();
  engine::Time::SetTimeScale(0);
  glm::vec2 hand = Hand();
  // Longer than the panel's delay, so only the stopped time scale can be holding it back.
  Seconds(2);
  EXPECT_EQ(Hand(), hand);
  EXPECT_FALSE(Shown(ui().endLevelPanel));
  engine::Time::SetTimeScale(1);
  Seconds(1.1f);
  EXPECT_TRUE(Shown(ui().endLevelPanel));
}

TEST_F(UIManagerTest, LevelLabelShowsTheLevelNumber) {
  LevelManager::Instance->SetCurrentLevel(12);
  ui().UpdateCurrentLevelText();
  EXPECT_EQ(ui().currentLevelText->GetText(), "LEVEL 12");
}

}  // namespace
}  // namespace game
