#include <gtest/gtest.h>

#include "engine/core/MathUtil.h"
#include "game/flow/GameController.h"
#include "game/leaves/PlayerController.h"
#include "tests/support/GameFixture.h"

namespace game {
namespace {

class PlayerControllerTest : public testing_support::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    StartGame();
    Frames(2);
  }
  PlayerController& machine() { return *PlayerController::Instance; }
  float BoxScale() { return machine().boxStorage->transform().LocalScale().x; }
  // Runs frames until the next once-per-second check has run.
  void NextCheck() {
    float due = machine().checkInterval;
    while (machine().checkInterval <= due) Frames(1);
  }
  void Hold(glm::vec2 offset) {
    TouchDown(kStick);
    Frames(1);
    TouchMove(kStick + offset);
    Frames(1);
  }
  const glm::vec2 kStick{270, 300};
};

TEST_F(PlayerControllerTest, BoxGrowsOneStepPerBunchAndLogsTheNewScale) {
  machine().leavesCollected = 299;
  NextCheck();
  Seconds(1.1f);
  EXPECT_FLOAT_EQ(BoxScale(), 0.5f);
  EXPECT_TRUE(log.StartingWith("newScale=").empty());
  machine().leavesCollected = 300;
  NextCheck();
  EXPECT_TRUE(log.Contains("newScale=0.6"));
  Seconds(0.5f);
  EXPECT_GT(BoxScale(), 0.5f);
  EXPECT_LT(BoxScale(), 0.6f);
  Seconds(0.6f);
  EXPECT_NEAR(BoxScale(), 0.6f, 1e-5);
}

TEST_F(PlayerControllerTest, JumpingPastTheLastStepKeepsTheBoxSize) {
  machine().leavesCollected = 13 * 300;
  NextCheck();
  Seconds(1.1f);
  float size = BoxScale();
  machine().leavesCollected = 16 * 300;
  NextCheck();
  Seconds(1.1f);
  EXPECT_FLOAT_EQ(BoxScale(), size);
  EXPECT_EQ(machine().leafBunchesCollectedTotal, 13);
}

TEST_F(PlayerControllerTest, ACentredStickTurnsTheMachineToFaceForwardWithoutMoving) {
  machine().transform().SetRotation(engine::math::EulerDegrees(0, 90, 0));
  glm::vec3 before = machine().transform().Position();
  TouchDown(kStick);
  Seconds(2);
  EXPECT_NEAR(glm::distance(machine().transform().Position(), before), 0, 1e-5);
  glm::vec3 f = machine().transform().Forward();
  EXPECT_NEAR(f.z, 1, 1e-3);
}

TEST_F(PlayerControllerTest, ForwardLimitHoldsTheMachineAtTheClamp) {
  Hold({0, 0});
  machine().transform().SetPosition({0, 1.33f, 20.9f});
  TouchMove(kStick + glm::vec2(0, 200));
  Seconds(1);
  EXPECT_NEAR(machine().transform().Position().z, 21.0f, 1e-4);
  machine().ClampPosZ = 0;  // no limit
  Seconds(0.5f);
  EXPECT_GT(machine().transform().Position().z, 22.0f);
}

TEST_F(PlayerControllerTest, ACompletedLevelStopsTheMachineButStillReportsTheCount) {
  Hold({0, 200});
  GameController::Instance->isLevelCompleted = true;
  glm::vec3 before = machine().transform().Position();
  machine().leavesCollected = 301;
  NextCheck();
  EXPECT_EQ(machine().transform().Position(), before);
  EXPECT_TRUE(log.Contains("newScale=0.6"));
}

TEST_F(PlayerControllerTest, ResetEmptiesTheBoxOverItsDuration) {
  machine().leavesCollected = 900;
  NextCheck();
  Seconds(1.1f);
  EXPECT_NEAR(BoxScale(), 0.8f, 1e-5);
  machine().leafColorsDictionary["#FFFFFF"] = {};
  machine().ResetToDefault();
  EXPECT_TRUE(machine().leafColorsDictionary.empty());
  EXPECT_EQ(machine().leavesCollected, 0);
  Seconds(0.5f);
  EXPECT_GT(BoxScale(), 0.5f);
  Seconds(0.6f);
  EXPECT_NEAR(BoxScale(), 0.5f, 1e-5);
}

TEST_F(PlayerControllerTest, DrivingOverLeavesSwallowsThemAndColoursTheEffect) {
  Hold({0, 0});
  TouchMove(kStick + glm::vec2(0, 200));
  Seconds(1.5f);
  EXPECT_GT(machine().leavesCollected, 20);
  auto* fx = machine().leavesParticleSystem.Get();
  ASSERT_NE(fx, nullptr);
  EXPECT_TRUE(fx->IsPlaying());
  EXPECT_EQ(fx->StartColor().mode, engine::render::ParticleStartColor::Mode::TwoColors);
  EXPECT_FALSE(machine().leafColorsDictionary.empty());
  EXPECT_LT(machine().speed, 7.5f);
}

}  // namespace
}  // namespace game
