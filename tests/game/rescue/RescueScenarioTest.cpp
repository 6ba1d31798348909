// Whole rescue situations on the test scene, headless, frame by frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/physics/Rigidbody.h"
#include "game/rescue/AllyManager.h"
#include "game/rescue/BombController.h"
#include "game/rescue/EnemiesManager.h"
#include "game/rescue/EnemyWaveSpawner.h"
#include "game/rescue/ExplosiveObstacleController.h"
#include "game/rescue/ObstacleController.h"
#include "game/rescue/ObstacleManager.h"
#include "game/rescue/StickmanBlue.h"
#include "tests/game/rescue/RescueWorld.h"

namespace rescue_test {
namespace {

using game::GameEvent;

class RescueScenario : public RescueWorld {};

TEST_F(RescueScenario, ABombInACrowdKillsExactlyTheEnemiesInsideWhenItWentOffAndCountsNoDeaths) {
  game::BombController& b = bomb();
  const int diedBefore = enemies().DiedEnemies();
  // A standing crowd ahead of the bomb; the first in line is what it hits.
  game::EnemyCapsule& first = Enemy("EnemyRed", {0, 0.5f, 5});
  // The crowd stands still, so until the bomb arrives each enemy is where it was put. The one at z
  // = 14 is 9 units behind the first in line and has to be out of reach.
  game::EnemyCapsule& left = Enemy("EnemyRed", {-2, 0.5f, 4.5f});
  game::EnemyCapsule& right = Enemy("EnemyOrange", {1.8f, 0.5f, 5.5f});
  game::EnemyCapsule& outside = Enemy("EnemyRed", {0, 0.5f, 14});
  game::EnemyCapsule& latecomer = Enemy("EnemyOrange", {-10, 0.5f, 14});

  b.StartMoving({0, 0, 1});
  // A circle tween that is active but no longer playing is taken as the sign that the bomb went
  // off. The strike itself follows after the delay, and the test needs that gap to move enemies
  // about.
  ASSERT_TRUE(FramesUntil([&] { return b.circleScaleTween.IsActive() && !b.circleScaleTween.IsPlaying(); }, 200))
      << "the bomb never went off";
  // Went off: during the strike delay one victim walks away and a newcomer
  // steps into the blast (not touching the bomb).
  const glm::vec3 centre = b.transform().Position();
  // Place keeps an enemy at its new point on later steps too, so both stay put for the whole
  // delay. This separates the two possible rules: victims chosen when the bomb goes off, or
  // victims chosen at the strike.
  Place(left, {-12, 0.5f, centre.z});
  Place(latecomer, centre + glm::vec3(2.2f, 0, 0));
  // The extra 0.1 s is five frames, enough for the strike to have happened by the time the checks
  // run.
  Seconds(b.delayBetweenStrikeEffects + 0.1f);

  EXPECT_TRUE(first.enemyDied);
  EXPECT_TRUE(left.enemyDied) << "inside when it went off, pushed wherever it went";
  EXPECT_TRUE(right.enemyDied);
  EXPECT_FALSE(outside.enemyDied);
  EXPECT_FALSE(latecomer.enemyDied) << "came in during the delay";
  EXPECT_EQ(enemies().DiedEnemies(), diedBefore) << "bomb kills are not counted";
  EXPECT_FALSE(b.gameObject().ActiveSelf()) << "the bomb is removed at the strike";
  // Enemies die at the strike, so 2.1 s from here is past their two-second death. The latecomer is
  // still active, which also rules out a kill that came later.
  Seconds(2.1f);
  EXPECT_FALSE(first.gameObject().ActiveSelf()) << "back in the pool after two seconds";
  EXPECT_TRUE(latecomer.gameObject().ActiveSelf());
}

TEST_F(RescueScenario, AStruckCrateKillsWhatItHitsForOneSecondAndIsGoneAtThree) {
  game::ObstacleController& c = crate();
  game::BombController& b = bomb();
  // The bomb starts 3 units short of the crate on z and is sent along +z, straight at it.
  b.transform().SetPosition(c.transform().Position() + glm::vec3(0, 0, -3));
  Frames(1);
  b.StartMoving({0, 0, 1});
  ASSERT_TRUE(FramesUntil([&] { return c.pushed; }, 200)) << "the bomb never hit it";
  // The condition is checked once a frame, so this time is at most about one frame of 0.02 s after
  // the real strike. The later checks keep at least 0.05 s away from each limit to allow for that.
  const double struck = Now();
  // With the bomb gone, the deaths that follow can be put down to the crate alone.
  b.gameObject().SetActive(false);  // out of the way

  // An enemy that the crate runs into: placed just overlapping its far side.
  auto hit = [&](game::EnemyCapsule& e) { Place(e, c.transform().Position() + glm::vec3(0.95f, 0, 0)); };
  // Both enemies wait far from the crate until their turn, so neither touches it before the chosen
  // moment.
  game::EnemyCapsule& early = Enemy("EnemyRed", {20, 0.5f, 20});
  game::EnemyCapsule& late = Enemy("EnemyRed", {22, 0.5f, 20});
  Until(struck + 0.5);
  hit(early);
  // The contact is found by the physics step, so a few frames must pass before the kill shows.
  Frames(3);
  EXPECT_TRUE(early.enemyDied) << "0.5 s after the strike the crate kills";
  EXPECT_EQ(enemies().DiedEnemies(), 1) << "a crate's kill is counted";
  Place(early, {20, 0.5f, 25});

  // The crate is still present but past its one deadly second, so touching it must now do nothing.
  // It stays harmless from one second to three, when it disappears.
  Until(struck + 1.5);
  hit(late);
  Frames(3);
  EXPECT_FALSE(late.enemyDied) << "1.5 s after the strike the crate is harmless";
  EXPECT_TRUE(c.gameObject().ActiveSelf());
  Until(struck + 3.05);
  EXPECT_FALSE(c.gameObject().ActiveSelf()) << "gone three seconds after the strike";
}

TEST_F(RescueScenario, ThreeBarrelsInARowGoOffInOneFrameAndADetonatedOneWaitsForResetPositions) {
  std::vector<game::ExplosiveObstacleController*> row = barrels();
  ASSERT_EQ(row.size(), 3u);
  auto activeBarrels = [&] {
    return std::count_if(row.begin(), row.end(), [](auto* b) { return b->gameObject().ActiveSelf(); });
  };
  // The bomb's blast reaches the first barrel only.
  game::BombController& b = bomb();
  // The bomb is 2.5 units from the first barrel and, as the barrels are 3 apart, 5.5 from the
  // second. The others can therefore go off only through the chain.
  b.transform().SetPosition(row[0]->transform().Position() + glm::vec3(-2.5f, 0, 0));
  b.SetObstacleManager(&obstacles());
  // This enemy stands 1.5 units beyond the last barrel, about 10 from the bomb (2.5 + 3 + 3 +
  // 1.5), so its death must come from the end of the chain.
  game::EnemyCapsule& nearLast = Enemy("EnemyRed", row[2]->transform().Position() + glm::vec3(1.5f, 0, 0));
  Frames(1);
  b.Detonate();
  // The number of active barrels is noted after each frame. A chain spread over several frames
  // would leave a 2 or a 1 in the list, while one that runs at once gives just 3s and then 0. The
  // loop allows 40 frames, or 0.8 s.
  std::vector<long> perFrame;
  for (int i = 0; i < 40 && activeBarrels() > 0; ++i) {
    Frames(1);
    perFrame.push_back(activeBarrels());
  }
  ASSERT_EQ(activeBarrels(), 0);
  EXPECT_TRUE(std::all_of(perFrame.begin(), perFrame.end(), [](long n) { return n == 3 || n == 0; }))
      << "all three in the same frame";
  EXPECT_TRUE(nearLast.enemyDied) << "the last in the chain kills what is near it";
  EXPECT_EQ(enemies().DiedEnemies(), 1) << "a barrel's kill is counted";

  // Only the first is back: setting it off finds no other active barrel.
  row[0]->ResetPosition();
  // The other two are still inactive from the first chain. Setting off the first must neither wake
  // them nor fail for want of a neighbour.
  row[0]->Detonate();
  EXPECT_EQ(activeBarrels(), 0);
  EXPECT_FALSE(row[1]->gameObject().ActiveSelf());

  obstacles().ResetPositions();
  EXPECT_EQ(activeBarrels(), 3);
  for (auto* barrel : row) EXPECT_EQ(barrel->transform().Position(), barrel->startPos);
  // No frame runs before the next check, so all three must be gone by the time Detonate returns:
  // the chain is worked through inside the call.
  row[0]->Detonate();
  EXPECT_EQ(activeBarrels(), 0) << "after ResetPositions the chain runs again";
}

TEST_F(RescueScenario, WithAnEnemyKeptNearTheAlliesTurnRedAtChecksThreeSixAndNineAndDieOnce) {
  game::AllyManager& group = allies();
  group.ResetPosition();
  group.StartMovement();
  game::EnemyCapsule& stalker = Enemy("EnemyRed", {0, 0.5f, 0});
  std::vector<int> redAtCheck;
  int checks = 0;
  size_t reds = 0;
  while (checks < 12) {
    // A check shows itself by changing checkInterval, so comparing the value before and after one
    // frame tells whether that frame held a check. Frames without one are skipped and not counted.
    const float gate = group.checkInterval;
    game::StickmanBlue& leader = *group.stickmansBlue[0];
    // The group is on the move, so the enemy is put back 2 units to the leader's side before every
    // frame. Left in one place it would fall behind and the checks would stop finding it.
    Place(stalker, leader.transform().Position() + glm::vec3(2, 0.5f, 0));
    Frames(1);
    if (group.checkInterval == gate) continue;
    ++checks;
    size_t now = std::count_if(group.stickmansBlue.begin(), group.stickmansBlue.end(),
                               [](const auto& s) { return s->transformedToRed; });
    // The check number is noted when the count of red allies has grown, once however many turned
    // at that check.
    if (now > reds) redAtCheck.push_back(checks);
    reds = now;
  }
  // The loop runs on to check 12, so this also shows that nothing more turns after the ninth. The
  // group's death is then raised one time, although the enemy is still near.
  EXPECT_EQ(redAtCheck, (std::vector<int>{3, 6, 9}));
  EXPECT_TRUE(group.stickmansBlue[0]->transformedToRed) << "the leading ally turns first";
  EXPECT_EQ(std::count(events.begin(), events.end(), GameEvent::PlayerDie), 1);
  EXPECT_EQ(std::count(events.begin(), events.end(), GameEvent::LevelCompleted), 0);
}

TEST_F(RescueScenario, AWaveSpawnerResetBeforeWaveTwoClearsEveryWaveAndStartsAgainWithWaveOne) {
  game::EnemyWaveSpawner& w = waves();
  ASSERT_EQ(w.enemyWaveSpots.size(), 2u);
  const double start = Now();
  w.StartSpawn();
  // Wave 1 is due at 1 s and wave 2 three seconds later, at 4 s. Stopping at 1.1 s sees the first
  // alone, and the reset at 2.5 s falls between the two.
  Until(start + 1.1);
  EXPECT_EQ(ActiveWithTag("EnemyRed"), 5) << "wave 1 after its one second";
  Until(start + 2.5);  // waiting for wave 2 (three more seconds)
  w.ResetSpawn();
  EXPECT_EQ(ActiveWithTag("EnemyRed"), 0);
  EXPECT_EQ(ActiveWithTag("EnemyOrange"), 0);
  EXPECT_FALSE(w.SpawnDone());

  // The new run starts about 2.5 s after the first, so its waves fall at about 3.5 s and 6.5 s on
  // the first run's clock. At 4.5 s five red and no orange enemies can only mean that the old wave
  // 2, due at 4 s, was dropped.
  const double again = Now();
  w.StartSpawn();
  Until(start + 4.5);  // when the abandoned run's wave 2 would have come
  EXPECT_EQ(ActiveWithTag("EnemyOrange"), 0) << "the abandoned run places nothing more";
  EXPECT_EQ(ActiveWithTag("EnemyRed"), 5) << "the new run began with wave 1";
  Until(again + 4.1);
  EXPECT_EQ(ActiveWithTag("EnemyOrange"), 4);
  EXPECT_TRUE(w.SpawnDone());
}

TEST_F(RescueScenario, ABombBouncesOffAWallInTheMirroredHorizontalDirection) {
  game::BombController& b = bomb();
  b.transform().SetPosition({0, 0.5f, 26});
  Frames(1);
  // The direction has length 1 (0.36 + 0.64). A wall across z turns the z part round and leaves x
  // alone, so (0.6, 0, 0.8) should become (0.6, 0, -0.8).
  b.StartMoving({0.6f, 0, 0.8f});
  ASSERT_TRUE(FramesUntil([&] { return b.dir.z < 0; }, 200)) << "it never met the wall";
  // The contact normal comes from the collision detection: true to a few
  // thousandths.
  EXPECT_NEAR(b.dir.x, 0.6f, 5e-3f);
  // Exact on purpose: height is left out of the bounce, so not even the small error of the contact
  // normal may get into y.
  EXPECT_EQ(b.dir.y, 0.0f);
  EXPECT_NEAR(b.dir.z, -0.8f, 5e-3f);
  EXPECT_NEAR(glm::length(b.dir), 1.0f, 1e-5f);
  // The direction changes at the contact; a few frames let the body's velocity follow it.
  Frames(5);
  EXPECT_LT(b.GetComponent<engine::Rigidbody>()->Velocity().z, 0) << "and leaves the wall that way";
}

TEST_F(RescueScenario, EnemiesPursuingTheAllyGroupWalkOnTheGround) {
  game::AllyManager& group = allies();
  group.ResetPosition();
  group.StartMovement();
  std::vector<game::EnemyCapsule*> chasers;
  // The six start in a line from x = -20 to x = -10, 2 units apart, and walk from the first frame.
  for (int i = 0; i < 6; ++i) chasers.push_back(&Enemy("EnemyRed", {-20.0f + 2.0f * i, 0.5f, 0}, true));
  float closest = 1e9f;
  // 300 frames are 6 s of walking. The height is checked on each of them, so a short hop is caught
  // as well as a lasting climb, and the failure names the enemy and the frame.
  for (int f = 0; f < 300; ++f) {
    Frames(1);
    for (auto* e : chasers) {
      const glm::vec3 p = e->transform().Position();
      ASSERT_NEAR(p.y, 0.5f, 0.15f) << e->gameObject().Name() << " left the ground at frame " << f;
      // Distance is taken in the ground plane, so a height difference between the enemies and the
      // group's own transform does not count.
      closest = std::min(closest, glm::distance(glm::vec2(p.x, p.z), glm::vec2(group.transform().Position().x,
                                                                               group.transform().Position().z)));
    }
  }
  EXPECT_LT(closest, 6.0f) << "they closed in on the group";
}

}  // namespace
}  // namespace rescue_test
