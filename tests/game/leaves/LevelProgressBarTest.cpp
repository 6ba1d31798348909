#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "game/flow/GameController.h"
#include "game/flow/LevelManager.h"
#include "game/leaves/LevelController.h"
#include "game/leaves/LevelProgressBar.h"
#include "game/leaves/PlayerController.h"
#include "tests/support/GameFixture.h"

namespace game {
namespace {

TEST(LevelProgressBarFraction, ThreePassAmountsFillTheBar) {
  struct Case {
    int collected;
    int passAmount;
    float fraction;
  };
  const Case cases[] = {
      {0, 100, 0},          {50, 100, 1 / 6.0f}, {99, 100, 0.33f}, {100, 100, 1 / 3.0f},  // the first gate
      {200, 100, 2 / 3.0f},                                                               // the second
      {300, 100, 1},        {450, 100, 1},       {-5, 100, 0},                            // finished; clamped
      {10, 0, 0},           {10, -1, 0},                                                  // pass amount not known yet
  };
  for (const Case& c : cases)
    EXPECT_NEAR(LevelProgressBar::LeafLevelFraction(c.collected, c.passAmount), c.fraction, 1e-6f)
        << c.collected << " of " << c.passAmount;
}

class LevelProgressBarTest : public testing_support::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    StartGame();
    Frames(2);
  }
  LevelProgressBar& bar() { return *LevelProgressBar::Instance; }
  float Fill() { return bar().slider->NormalizedValue(); }
  int PassAmount() { return LevelManager::Instance->CurrentLevelController()->amountToPassArea; }
  // "pending", "passed" or "hidden" for each gate icon.
  std::vector<std::string> Gates() {
    std::vector<std::string> out;
    for (auto& icon : bar().gateIcons)
      out.push_back(!icon->gameObject().ActiveSelf()            ? "hidden"
                    : icon->GetColor() == bar().gatePassedColor ? "passed"
                                                                : "pending");
    return out;
  }
};

TEST_F(LevelProgressBarTest, TheFillFollowsTheCountAndLightsEachGatePassed) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Fill(), 0);
  EXPECT_EQ(Gates(), (V{"pending", "pending"}));
  PlayerController::Instance->leavesCollected = PassAmount() / 2;
  Frames(1);  // the bar follows within the frame, not at the once-a-second check
  EXPECT_NEAR(Fill(), 1 / 6.0f, 1e-3f);
  PlayerController::Instance->leavesCollected = PassAmount() - 1;
  Frames(1);
  EXPECT_EQ(Gates(), (V{"pending", "pending"}));  // a leaf short of the gate
  PlayerController::Instance->leavesCollected = PassAmount();
  Frames(1);
  EXPECT_NEAR(Fill(), 1 / 3.0f, 1e-3f);
  EXPECT_EQ(Gates(), (V{"passed", "pending"}));
  PlayerController::Instance->leavesCollected = 2 * PassAmount() + 1;
  Frames(1);
  EXPECT_EQ(Gates(), (V{"passed", "passed"}));
  GameController::Instance->RestartButtonMenu();  // the box empties
  Frames(1);
  EXPECT_EQ(Fill(), 0);
  EXPECT_EQ(Gates(), (V{"pending", "pending"}));
}

// Another kind of level reports its own progress (the rescue group's way to
// the landing pad); the leaf count does not override it until the next level.
TEST_F(LevelProgressBarTest, AReportedFractionHoldsUntilAnotherLevelLoads) {
  using V = std::vector<std::string>;
  LevelProgressBar::ShowFraction(0.4f);
  PlayerController::Instance->leavesCollected = PassAmount();
  Frames(2);
  EXPECT_FLOAT_EQ(Fill(), 0.4f);
  EXPECT_EQ(Gates(), (V{"hidden", "hidden"}));
  LevelProgressBar::ShowFraction(7);
  Frames(1);
  EXPECT_FLOAT_EQ(Fill(), 1);
  GameController::Instance->LoadNextLevelMenuButton();
  Frames(2);
  EXPECT_FLOAT_EQ(Fill(), 0);
  EXPECT_EQ(Gates(), (V{"pending", "pending"}));
}

}  // namespace
}  // namespace game
