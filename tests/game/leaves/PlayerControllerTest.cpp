/*
 * Drives the player's machine inside a started game and checks its box, its movement and its leaf
 * intake. Box tests set leavesCollected directly, wait for the once-a-second check through
 * NextCheck, then let about a second pass so the box can reach its new size. Movement tests steer
 * with a simulated touch on the stick. Intake is tested both by driving over leaves and by calling
 * the trigger handler directly.
 */
#include <gtest/gtest.h>

#include "engine/core/MathUtil.h"
#include "game/flow/GameController.h"
#include "engine/physics/Collider.h"
#include "game/leaves/ObjectPooler.h"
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
    // checkInterval rises when the check runs, so exceeding the value stored here means one more
    // check is done.
    float due = machine().checkInterval;
    while (machine().checkInterval <= due) Frames(1);
  }
  void Hold(glm::vec2 offset) {
    TouchDown(kStick);
    // The frame between press and move lets the game see them as two separate touch events.
    Frames(1);
    TouchMove(kStick + offset);
    Frames(1);
  }
  const glm::vec2 kStick{270, 300};
};

// A bunch is 300 leaves and adds 0.1 to the starting scale of 0.5, so 299 leaves change nothing
// and 300 lead to 0.6. The log line appears at the check itself, but the box grows over about a
// second, which is why it is still between the two sizes after 0.5 s.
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

// 3900 leaves make 13 bunches, the last step the box takes. 4800 leaves would make 16, yet neither
// the size nor the bunch total goes beyond the thirteenth.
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
  // Starts 0.1 short of the limit, so a second of full forward stick would carry the machine well
  // past 21 if nothing held it.
  machine().transform().SetPosition({0, 1.33f, 20.9f});
  TouchMove(kStick + glm::vec2(0, 200));
  Seconds(1);
  EXPECT_NEAR(machine().transform().Position().z, 21.0f, 1e-4);
  machine().ClampPosZ = 0;  // no limit
  Seconds(0.5f);
  EXPECT_GT(machine().transform().Position().z, 22.0f);
}

// Driving and the periodic check are separate: with the stick still pushed forward the position
// must not change at all, while the check still counts 301 leaves as one bunch.
TEST_F(PlayerControllerTest, ACompletedLevelStopsTheMachineButStillReportsTheCount) {
  Hold({0, 200});
  GameController::Instance->isLevelCompleted = true;
  glm::vec3 before = machine().transform().Position();
  machine().leavesCollected = 301;
  NextCheck();
  EXPECT_EQ(machine().transform().Position(), before);
  EXPECT_TRUE(log.Contains("newScale=0.6"));
}

// 900 leaves are three bunches, so the box stands at 0.5 + 3 * 0.1 = 0.8 before the reset. The
// count and the colours are cleared at once, but the box shrinks back to 0.5 over about a second.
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

// Leaves are taken to share a colour when their names match the first active one found. Three
// swallowed in a row must write the effect colour once and share one dictionary entry; a write per
// leaf would give before + 3.
TEST_F(PlayerControllerTest, LeavesOfOneColourWriteTheEffectColourOnce) {
  auto& pool = ObjectPooler::SharedInstance->pooledObjects;
  std::vector<engine::BoxCollider*> sameColour;
  for (auto& h : pool) {
    if (!h || !h->ActiveInHierarchy()) continue;
    if (sameColour.empty() || h->Name() == sameColour[0]->gameObject().Name())
      sameColour.push_back(h->GetComponent<engine::BoxCollider>());
    if (sameColour.size() == 3) break;
  }
  ASSERT_EQ(sameColour.size(), 3u);
  auto* fx = machine().leavesParticleSystem.Get();
  int before = fx->StartColorWrites();
  for (auto* leaf : sameColour) machine().OnCollectorTriggerEnter(*leaf);
  EXPECT_EQ(fx->StartColorWrites(), before + 1);
  EXPECT_EQ(machine().leavesCollected, 3);
  EXPECT_FALSE(sameColour[0]->gameObject().ActiveSelf());
  EXPECT_EQ(sameColour[0]->transform().Parent(), nullptr);
  EXPECT_EQ(machine().leafColorsDictionary.size(), 1u);
}

TEST_F(PlayerControllerTest, ACollidingNonLeafIsIgnored) {
  engine::BoxCollider* gate = nullptr;
  std::vector<engine::BoxCollider*> all;
  scene().FindObjectsOfType(all);
  for (auto* c : all)
    if (!c->gameObject().CompareTag("Leaf")) gate = c;
  ASSERT_NE(gate, nullptr);
  machine().OnCollectorTriggerEnter(*gate);
  EXPECT_EQ(machine().leavesCollected, 0);
  EXPECT_TRUE(gate->gameObject().ActiveSelf());
}

}  // namespace
}  // namespace game
