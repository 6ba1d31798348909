// Spawn spots and waves: the grid, an exhausted pool, proximity, odd tags.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/physics/Rigidbody.h"
#include "game/leaves/ObjectPooler.h"
#include "game/rescue/AllyManager.h"
#include "game/rescue/EnemyCapsuleRed.h"
#include "game/rescue/EnemyGrid.h"
#include "game/rescue/EnemySpawner.h"
#include "game/rescue/EnemySpawnerSpot.h"
#include "game/rescue/EnemyWaveSpawner.h"
#include "tests/game/rescue/RescueWorld.h"

namespace rescue_test {
namespace {

class Spawning : public RescueWorld {
 protected:
  // A spot made during play, under a spawner of red enemies.
  game::EnemySpawnerSpot& Spot(const glm::vec3& at, int amount, int inRow, bool onLevelLoad) {
    engine::GameObject& group = scene().CreateObject("Spawner");
    // The group is switched off before any component is added. On an active object the spot would
    // start with its default fields and could place the wrong block, or none.
    group.SetActive(false);
    group.AddComponent<game::EnemySpawner>()->enemyTag = "EnemyRed";
    engine::GameObject& o = scene().CreateObject("Spot", &group.transform());
    o.transform().SetPosition(at);
    auto* spot = o.AddComponent<game::EnemySpawnerSpot>();
    spot->enemyTagToSpawn = "EnemyRed";
    spot->amountToSpawn = amount;
    spot->amountInRow = inRow;
    spot->spawnOnLevelLoad = onLevelLoad;
    group.SetActive(true);  // created now, with its fields set
    return *spot;
  }

  std::vector<glm::vec3> ActivePositions(const std::string& tag) {
    std::vector<glm::vec3> out;
    for (const auto& h : game::ObjectPooler::SharedInstance->pooledObjects)
      if (h && h->ActiveInHierarchy() && h->CompareTag(tag)) out.push_back(h->transform().Position());
    // The pool's order says nothing about the grid, so positions are sorted by x and then z to
    // compare with a list written column by column.
    std::sort(out.begin(), out.end(),
              [](const glm::vec3& a, const glm::vec3& b) { return a.x != b.x ? a.x < b.x : a.z < b.z; });
    return out;
  }
};

TEST_F(Spawning, ABlockOfSevenInRowsOfFiveFillsAColumnAlongZThenStartsTheNext) {
  game::EnemySpawnerSpot& spot = Spot({2, 0.5f, 4}, 7, 5, true);
  // No frame has run since the spot was made: a load-time block is placed while its group is being
  // activated.
  EXPECT_TRUE(spot.SpawnDone());
  // With a step of 1.5, five enemies fill x = 2 from z = 4 to z = 10, and the two left over start
  // again at z = 4 in the next column, x = 3.5. Multiples of a half are exact in float, so plain
  // equality will do.
  const std::vector<glm::vec3> expected{{2, 0.5f, 4},  {2, 0.5f, 5.5f}, {2, 0.5f, 7},      {2, 0.5f, 8.5f},
                                        {2, 0.5f, 10}, {3.5f, 0.5f, 4}, {3.5f, 0.5f, 5.5f}};
  EXPECT_EQ(ActivePositions("EnemyRed"), expected);
  EXPECT_EQ(game::EnemyGrid::Positions({2, 0.5f, 4}, 7, 5, 1.5f).size(), 7u);
  // Row lengths 0 and 1 must give the same result: each enemy opens a new column, at x = 0, 1.5
  // and 3. A zero must not reach a division.
  for (int inRow : {0, 1}) {
    std::vector<glm::vec3> own = game::EnemyGrid::Positions({0, 0, 0}, 3, inRow, 1.5f);
    EXPECT_EQ(own, (std::vector<glm::vec3>{{0, 0, 0}, {1.5f, 0, 0}, {3, 0, 0}})) << "row length " << inRow;
  }
}

TEST_F(Spawning, ALoadTimeBlockStandsStillAndPursuesThePlayer) {
  Spot({2, 0.5f, 4}, 2, 5, true);
  engine::GameObject* player = scene().FindWithTag("Player");
  for (const auto& entry : game::ObjectPooler::SharedInstance->enemies) {
    // The map also lists the copies waiting in the pool, whose targets and flags say nothing about
    // this block.
    if (!entry.object->ActiveSelf()) continue;
    auto* red = dynamic_cast<game::EnemyCapsuleRed*>(entry.enemy.Get());
    EXPECT_EQ(red->pursueUnit->target.Get(), player);
    EXPECT_FALSE(red->pursueUnit->moveEnabled);
    EXPECT_TRUE(red->GetComponent<engine::Rigidbody>()->isKinematic);
  }
}

TEST_F(Spawning, AnExhaustedPoolPlacesWhatItHasAndTheSpotIsStillDone) {
  // With 57 of the 60 red copies in use, three are left for a block of seven. They stand 0.8 apart
  // along z, away from the spot.
  for (int i = 0; i < 57; ++i) Enemy("EnemyRed", {-25.0f + 0.0f, 0.5f, -25.0f + 0.8f * static_cast<float>(i)});
  game::EnemySpawnerSpot& spot = Spot({2, 0.5f, 4}, 7, 5, true);
  EXPECT_EQ(ActiveWithTag("EnemyRed"), 60);
  // Done means the spot has had its turn, not that the block is complete. Otherwise four missing
  // enemies would keep it waiting for good.
  EXPECT_TRUE(spot.SpawnDone());
}

TEST_F(Spawning, AProximitySpotWaitsForThePlayerToReachItsZThenPlacesAWalkingBlock) {
  game::AllyManager& group = allies();
  game::EnemySpawnerSpot& spot = Spot({5, 0.5f, -10}, 3, 5, false);
  // A tenth short of the spot's z, and 20 units away from it on x. Nothing may appear during 2.5 s
  // here.
  group.transform().SetPosition({-15, 0, -10.1f});
  Seconds(2.5f);
  EXPECT_FALSE(spot.SpawnDone());
  EXPECT_EQ(ActiveWithTag("EnemyRed"), 0);
  // Exactly the spot's z counts as reached. The group is still 20 units off on x, so z alone
  // decides.
  group.transform().SetPosition({-15, 0, -10});
  Seconds(1.0f);
  EXPECT_TRUE(spot.SpawnDone()) << "within a second of reaching it";
  EXPECT_EQ(ActiveWithTag("EnemyRed"), 3);
  for (const auto& entry : game::ObjectPooler::SharedInstance->enemies) {
    if (!entry.object->ActiveSelf()) continue;
    EXPECT_TRUE(dynamic_cast<game::EnemyCapsuleRed*>(entry.enemy.Get())->pursueUnit->moveEnabled);
  }
}

TEST_F(Spawning, ASpawnersResetClearsItsTagAndPlacesTheLoadTimeBlocksAgain) {
  game::EnemySpawnerSpot& spot = Spot({2, 0.5f, 4}, 4, 2, true);
  auto* spawner = spot.gameObject().transform().Parent()->gameObject().GetComponent<game::EnemySpawner>();
  ASSERT_EQ(spawner->enemySpawnerSpots.size(), 1u);
  // A red enemy that the spot did not place makes five. The reset works by tag, so it clears this
  // one too, and only the block of four comes back.
  Enemy("EnemyRed", {-20, 0.5f, -20});
  EXPECT_EQ(ActiveWithTag("EnemyRed"), 5);
  spawner->ResetSpawn();
  EXPECT_EQ(ActiveWithTag("EnemyRed"), 4) << "cleared, then the spot's block again";
}

TEST_F(Spawning, AWaveOfAnUnknownTagPlacesNobodyAndTheNextWaveKeepsItsOwnDelay) {
  game::EnemyWaveSpawner& w = waves();
  // The last number is the delay, counted from the wave before: the unknown tag takes its turn at
  // 1 s and the red wave comes at 1 + 2 = 3 s. The checks at 2.9 s and 3.1 s close in on that, so
  // a skipped wave must still use up its delay.
  w.enemyWaveSpots = {{"Leaf", 3, 3, 1}, {"EnemyRed", 2, 2, 2}};
  const double start = Now();
  w.StartSpawn();
  Until(start + 1.1);
  EXPECT_EQ(ActiveWithTag("Leaf"), 0);
  EXPECT_EQ(ActiveWithTag("EnemyRed"), 0);
  Until(start + 2.9);
  EXPECT_EQ(ActiveWithTag("EnemyRed"), 0);
  Until(start + 3.1);
  EXPECT_EQ(ActiveWithTag("EnemyRed"), 2);
  EXPECT_TRUE(w.SpawnDone());
}

TEST_F(Spawning, AResetStopsEveryRunOfTheWavesNotOnlyTheNewest) {
  game::EnemyWaveSpawner& w = waves();
  const double start = Now();
  w.StartSpawn();
  Seconds(0.5f);
  // The runs are half a second apart. Unstopped, they would place waves at 1 s and 4 s, and at 1.5
  // s and 4.5 s, all before the check at 5 s. Stopping just the newer run would leave the enemies
  // of the older one.
  w.StartSpawn();  // a second, independent run
  w.ResetSpawn();
  Until(start + 5);
  EXPECT_EQ(ActiveWithTag("EnemyRed"), 0) << "neither run places a wave after the reset";
  EXPECT_EQ(ActiveWithTag("EnemyOrange"), 0);
  EXPECT_FALSE(w.SpawnDone());
}

TEST_F(Spawning, AnEmptyWaveListIsDoneAtOnce) {
  game::EnemyWaveSpawner& w = waves();
  w.enemyWaveSpots.clear();
  // With no wave to wait for, the spawner must report done inside the call, before any frame runs.
  w.StartSpawn();
  EXPECT_TRUE(w.SpawnDone());
}

}  // namespace
}  // namespace rescue_test
