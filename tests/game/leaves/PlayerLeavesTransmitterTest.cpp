/*
 * Checks the hand-over of leaves from the player's machine to the collector. TransmitLeaves is a
 * routine that throws a hundred leaves one after another; touching the collector starts it, and
 * some tests start it directly. Progress is read by counting the thrown leaves in the scene, so
 * the waits must be long enough for the stream to finish.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/leaves/PlayerController.h"
#include "game/leaves/PlayerLeavesTransmitter.h"
#include "tests/support/GameFixture.h"

namespace game {
namespace {

class PlayerLeavesTransmitterTest : public testing_support::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    StartGame();
    Frames(2);
    transmitter = PlayerController::Instance->gameObject().GetComponentInChildren<PlayerLeavesTransmitter>();
    ASSERT_NE(transmitter, nullptr);
  }
  int Thrown() {
    int n = 0;
    // Thrown leaves are root objects that remain in the scene after landing, so the total climbs
    // to the full hundred and stays there.
    for (engine::GameObject* root : scene().RootsForIteration()) n += root->Name() == "FlyingLeaf" ? 1 : 0;
    return n;
  }
  // Drives the machine's intake into the collector truck behind the end fence.
  void TouchTheCollector() {
    // Zero lifts the forward limit, which would otherwise pull the machine back from z = 73.7.
    PlayerController::Instance->ClampPosZ = 0;
    PlayerController::Instance->transform().SetPosition({0, 1.33f, 73.7f});
    Frames(3);
  }
  PlayerLeavesTransmitter* transmitter = nullptr;
};

// Each 0.02 s wait lasts at least one frame: at 60 frames a second every
// wait takes two, so the stream lasts about 3.3 s instead of 2.
TEST_F(PlayerLeavesTransmitterTest, TouchingTheCollectorThrowsAHundredLeaves) {
  TouchTheCollector();
  EXPECT_GT(Thrown(), 0);
  Seconds(1.5f);
  EXPECT_LT(Thrown(), 100);
  Seconds(2.5f);
  EXPECT_EQ(Thrown(), 100);
}

// A second start neither replaces the first nor waits for it: 200 leaves are out after 4 s, too
// short a time for two streams of about 3.3 s in a row.
TEST_F(PlayerLeavesTransmitterTest, TwoHandOversRunSideBySide) {
  transmitter->StartRoutine(transmitter->TransmitLeaves());
  transmitter->StartRoutine(transmitter->TransmitLeaves());
  Seconds(4);
  EXPECT_EQ(Thrown(), 200);
}

TEST_F(PlayerLeavesTransmitterTest, StoppedTimeHoldsTheStream) {
  transmitter->StartRoutine(transmitter->TransmitLeaves());
  Frames(5);
  engine::Time::SetTimeScale(0);
  int held = Thrown();
  Seconds(1);
  EXPECT_EQ(Thrown(), held);
  engine::Time::SetTimeScale(1);
  // Covers what is left of the stream; ending at exactly 100 shows that the pause neither lost nor
  // added leaves.
  Seconds(4);
  EXPECT_EQ(Thrown(), 100);
}

TEST_F(PlayerLeavesTransmitterTest, ThrownLeavesLandAtTheCollectorUpright) {
  transmitter->StartRoutine(transmitter->TransmitLeaves());
  Seconds(4.5f);
  engine::GameObject* collector = scene().FindWithTag("LeavesCollectorMachine");
  ASSERT_NE(collector, nullptr);
  for (engine::GameObject* root : scene().RootsForIteration()) {
    if (root->Name() != "FlyingLeaf") continue;
    EXPECT_LT(glm::distance(root->transform().Position(), collector->transform().Position()), 1e-3f);
    glm::vec3 up = root->transform().Up();
    EXPECT_NEAR(up.y, 1, 1e-3);
  }
}

}  // namespace
}  // namespace game
