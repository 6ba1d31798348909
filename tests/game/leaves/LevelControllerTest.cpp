#include <gtest/gtest.h>

#include <algorithm>

#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "game/flow/GameController.h"
#include "game/flow/LevelManager.h"
#include "game/leaves/DoorController.h"
#include "game/leaves/LeavesSpawner.h"
#include "game/leaves/LevelController.h"
#include "game/leaves/ObjectPooler.h"
#include "game/leaves/PlayerController.h"
#include "tests/support/GameFixture.h"

namespace game {
namespace {

class LevelControllerTest : public testing_support::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    StartGame();
    Frames(2);
    subscription =
        GameController::OnGameEvent.Add([this](GameEvent e) { completions += e == GameEvent::LevelCompleted; });
  }
  void TearDown() override {
    GameController::OnGameEvent.Remove(subscription);
    GameFixture::TearDown();
  }
  int subscription = 0;
  LevelController& level() { return *LevelManager::Instance->CurrentLevelController(); }
  bool DoorOpen(size_t i) { return level().doorControllers[i]->IsOpen(); }
  float Clamp() { return PlayerController::Instance->ClampPosZ; }
  int ActiveLeaves() {
    int n = 0;
    std::vector<engine::BoxCollider*> boxes;
    for (auto& s : level().leavesSpawners) {
      boxes.clear();
      s->gameObject().GetComponentsInChildren(boxes);
      for (auto* b : boxes) n += b->IsActiveAndEnabled() ? 1 : 0;
    }
    return n;
  }
  int completions = 0;
};

TEST_F(LevelControllerTest, PassAmountIsTheShareOfTheFirstAreasLeaves) {
  std::vector<engine::BoxCollider*> boxes;
  level().leavesSpawners[0]->gameObject().GetComponentsInChildren(boxes);
  ASSERT_GT(boxes.size(), 1000u);
  // Multiplies before dividing, since 95 / 100 in integers is 0. With 1156 leaves it gives 109820
  // / 100 = 1098, rounded down.
  EXPECT_EQ(level().amountToPassArea, 95 * static_cast<int>(boxes.size()) / 100);
  EXPECT_FLOAT_EQ(Clamp(), 21.0f);
  EXPECT_FALSE(DoorOpen(0));
  EXPECT_FALSE(DoorOpen(1));
}

TEST_F(LevelControllerTest, AreasOpenAtOneAndTwoPassAmountsAndTheLevelEndsAtThree) {
  int a = level().amountToPassArea;
  // One leaf short of the pass amount must change nothing; the next call reaches it exactly.
  level().OnLeavesCollectUpdate(a - 1);
  EXPECT_FLOAT_EQ(Clamp(), 21.0f);
  level().OnLeavesCollectUpdate(a);
  EXPECT_FLOAT_EQ(Clamp(), 47.3f);
  EXPECT_TRUE(DoorOpen(0));
  level().OnLeavesCollectUpdate(2 * a);
  EXPECT_FLOAT_EQ(Clamp(), 73.7f);
  EXPECT_TRUE(DoorOpen(1));
  level().OnLeavesCollectUpdate(3 * a);
  level().OnLeavesCollectUpdate(3 * a + 5);
  // Both calls at or above three pass amounts raise the event, yet the level number moves on by
  // one only.
  EXPECT_EQ(completions, 2);
  EXPECT_EQ(ActiveLeaves(), 0);
  EXPECT_EQ(LevelManager::Instance->CurrentLevel(), 2);  // the controller acted once
}

TEST_F(LevelControllerTest, JumpingStraightToTwoPassAmountsOpensOnlyTheSecondDoor) {
  // The count passes both thresholds in one call, and the higher one alone is acted on, so door 0
  // stays shut.
  level().OnLeavesCollectUpdate(2 * level().amountToPassArea + 1);
  EXPECT_FLOAT_EQ(Clamp(), 73.7f);
  EXPECT_FALSE(DoorOpen(0));
  EXPECT_TRUE(DoorOpen(1));
}

TEST_F(LevelControllerTest, ResetLaysEveryLeafAgainAndClosesTheAreas) {
  int laid = ActiveLeaves();
  level().OnLeavesCollectUpdate(2 * level().amountToPassArea);
  auto& pool = ObjectPooler::SharedInstance->pooledObjects;
  // Switches off the first pooled leaf, so finding it active after the reset shows that it was
  // laid again.
  pool[0]->SetActive(false);
  level().ResetToDefault();
  // Empty spots are drawn anew on every layout (about one in a hundred).
  EXPECT_NEAR(ActiveLeaves(), laid, laid / 50);
  EXPECT_FLOAT_EQ(Clamp(), 21.0f);
  EXPECT_FALSE(DoorOpen(1));
  // Laid from the front of the pool's list again.
  EXPECT_TRUE(pool[0]->ActiveInHierarchy());
}

// Leaves stay on through a reset that lays them again; the ones it does not
// lay again go back to the pool.
TEST_F(LevelControllerTest, AResetThatLaysFewerLeavesSendsTheRestBackToThePool) {
  LeavesSpawner& last = *level().leavesSpawners.back();
  const int before = ActiveLeaves();
  // Limits the last spawner alone. Empty spots may leave it with fewer than 40 leaves, so the
  // check below is an upper bound.
  last.amount = 40;
  level().ResetToDefault();
  std::vector<engine::BoxCollider*> boxes;
  last.gameObject().GetComponentsInChildren(boxes);
  EXPECT_LE(boxes.size(), 40u);
  EXPECT_LT(ActiveLeaves(), before - 1000);
  int activeInPool = 0;
  for (auto& h : ObjectPooler::SharedInstance->pooledObjects)
    if (h && h->CompareTag("Leaf")) activeInPool += h->ActiveInHierarchy() ? 1 : 0;
  // Equal counts mean that no pooled leaf stays active outside the spawners.
  EXPECT_EQ(activeInPool, ActiveLeaves());
}

// Each area's leaves are drawn as one batch of their own, whether the area
// held just the leaves laid (the start lays them all afresh) or others too
// (a reset that lays fewer finds leaves left from before).
TEST_F(LevelControllerTest, EachAreasLeavesAreBatchedTogether) {
  auto expectOneBatchPerArea = [this](const char* when) {
    std::vector<uint32_t> ids;
    for (auto& s : level().leavesSpawners) {
      std::vector<engine::render::MeshRenderer*> renderers;
      s->gameObject().GetComponentsInChildren(renderers);
      std::erase_if(renderers, [](auto* r) { return !r->gameObject().IsStatic(); });  // the area's own ground
      ASSERT_FALSE(renderers.empty()) << when;
      const uint32_t id = renderers.front()->StaticBatchId();
      EXPECT_NE(id, 0u) << when;
      for (auto* r : renderers) EXPECT_EQ(r->StaticBatchId(), id) << when;
      ids.push_back(id);
    }
    std::ranges::sort(ids);
    EXPECT_EQ(std::ranges::adjacent_find(ids), ids.end()) << when;
  };
  expectOneBatchPerArea("at the start");
  level().leavesSpawners.back()->amount = 40;
  level().ResetToDefault();
  expectOneBatchPerArea("after a reset");
}

}  // namespace
}  // namespace game
