// Enemies and the enemy service: radius queries, push and death, start and stop.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/ProjectSettings.h"
#include "engine/physics/Rigidbody.h"
#include "game/leaves/ObjectPooler.h"
#include "game/rescue/EnemiesManager.h"
#include "game/rescue/EnemyCapsuleRed.h"
#include "tests/game/rescue/RescueWorld.h"

namespace rescue_test {
namespace {

class Enemies : public RescueWorld {};

// The pool map is checked against each entry's own object: the stored enemy component has to sit
// on the stored object, so code that holds one can use the other without a lookup.
TEST_F(Enemies, ThePoolsEnemyMapHoldsEveryPooledEnemyWithItsComponent) {
  const auto& map = game::ObjectPooler::SharedInstance->enemies;
  EXPECT_EQ(map.size(), 80u) << "60 red and 20 orange copies";
  for (const auto& entry : map) EXPECT_EQ(&entry.enemy->gameObject(), entry.object.Get());
}

struct RadiusCase {
  const char* name;
  float distance;
  float radius;
  bool found;
};

class EnemiesWithinRadius : public RescueWorld, public ::testing::WithParamInterface<RadiusCase> {};

TEST_P(EnemiesWithinRadius, AreStrictlyCloserThanTheRadius) {
  const RadiusCase& c = GetParam();
  const glm::vec3 centre{3, 0.5f, 3};
  // The offset runs along x only and no frame passes before the query, so the distance is the one
  // in the table. For the boundary case 3 + 2 gives x = 5, exactly 2 from the centre with no
  // rounding, which makes the strict comparison testable.
  game::EnemyCapsule& e = Enemy("EnemyRed", centre + glm::vec3(c.distance, 0, 0));
  std::vector<game::EnemyCapsule*> found = enemies().GetEnemiesWithinRadius(centre, c.radius);
  EXPECT_EQ(found.size(), c.found ? 1u : 0u);
  if (c.found && !found.empty()) {
    EXPECT_EQ(found[0], &e);
  }
}

// The two equal cases pin the comparison as "less than": distance 2 with radius 2 finds nobody,
// and a zero radius finds nobody even at distance 0. A change to "less than or equal" would fail
// both.
INSTANTIATE_TEST_SUITE_P(Table, EnemiesWithinRadius,
                         ::testing::Values(RadiusCase{"Inside", 1.5f, 2, true},
                                           RadiusCase{"ExactlyAtTheRadius", 2, 2, false},
                                           RadiusCase{"RadiusZeroAtTheCentre", 0, 0, false},
                                           RadiusCase{"Beyond", 2.5f, 2, false}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(Enemies, InactivePooledEnemiesAreNotFoundStartedOrStopped) {
  game::EnemyCapsule& live = Enemy("EnemyRed", {10, 0.5f, 10});
  std::vector<game::EnemyCapsule*> found = enemies().GetEnemiesWithinRadius({10, 0.5f, 10}, 100);
  EXPECT_EQ(found, std::vector<game::EnemyCapsule*>{&live}) << "the pooled ones wait inactive";

  // The last map entry stands for the waiting copies. The assertion below makes sure it is not the
  // live enemy, otherwise the later check on it would prove nothing.
  auto* pooled = game::ObjectPooler::SharedInstance->enemies.back().enemy.Get();
  ASSERT_FALSE(pooled->gameObject().ActiveSelf());
  // The live enemy was placed standing, so its body starts kinematic. StartAll has to clear that
  // flag and StopAll set it again, while the inactive copy must come through both calls untouched.
  enemies().StartAll();
  EXPECT_FALSE(live.GetComponent<engine::Rigidbody>()->isKinematic);
  enemies().StopAll();
  EXPECT_TRUE(live.GetComponent<engine::Rigidbody>()->isKinematic);
  EXPECT_FALSE(pooled->GetComponent<engine::Rigidbody>()->isKinematic) << "left as the template made it";
}

struct PushCase {
  const char* name;
  bool megaStrike;
  int counted;
};

class PushKills : public RescueWorld, public ::testing::WithParamInterface<PushCase> {};

// Both kinds of push are run through the same steps; just the expected count differs. The enemy is
// pushed twice on purpose, to show that dying happens once while the knock-back happens each time.
TEST_P(PushKills, OnceWhateverTheNumberOfPushesAndCountsOnlyPlainStrikes) {
  const PushCase& c = GetParam();
  // The enemy must be walking here: a standing one has a kinematic body, which the impulse does
  // not move, and the velocity checks below would fail.
  game::EnemyCapsule& e = Enemy("EnemyRed", {10, 0.5f, 10}, true);
  Frames(5);
  auto* rb = e.GetComponent<engine::Rigidbody>();
  const glm::vec3 from = e.transform().Position() + glm::vec3(-1, 0, 0);
  // A walking enemy may already be moving along x, so the effect of a push is measured against the
  // velocity just before it and not against zero.
  const glm::vec3 before = rb->Velocity();
  e.Push(from, 5, 4, c.megaStrike);
  const glm::vec3 afterOne = rb->Velocity();
  // No frame runs between the two pushes, so the second reaches an enemy that is already dead but
  // still active. It must add speed without adding to the death count.
  e.Push(from, 5, 4, c.megaStrike);
  EXPECT_GT(afterOne.x, before.x + 0.5f) << "knocked away from the centre";
  EXPECT_GT(rb->Velocity().x, afterOne.x + 0.5f) << "the second push moves it again";
  EXPECT_EQ(enemies().DiedEnemies(), c.counted);
  EXPECT_TRUE(e.enemyDied);
  EXPECT_EQ(e.gameObject().Layer(), engine::ProjectSettings::NameToLayer("EnemiesDead"));
  EXPECT_EQ(e.capsuleRenderer->EffectiveColor("_BaseColor"), e.white);
  EXPECT_EQ(e.capsuleRenderer->EffectiveColor("_SColor"), e.white);
  // The two waits bracket the two-second death: at 1.9 s the enemy is still there, at 2.1 s it is
  // gone. The count is then read again to show that the end of the routine adds nothing.
  Seconds(1.9f);
  EXPECT_TRUE(e.gameObject().ActiveSelf());
  Seconds(0.2f);
  EXPECT_FALSE(e.gameObject().ActiveSelf()) << "one death routine, over after two seconds";
  EXPECT_EQ(enemies().DiedEnemies(), c.counted);
}

INSTANTIATE_TEST_SUITE_P(Table, PushKills,
                         ::testing::Values(PushCase{"BombStrike", true, 0}, PushCase{"ObstacleOrBarrel", false, 1}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(Enemies, TheKnockBackComesFromGroundLevelWhateverTheHeightGiven) {
  game::EnemyCapsule& e = Enemy("EnemyRed", {10, 0.5f, 10}, true);
  Frames(3);
  // The given point is 8 units above the enemy. Taken as it is, it would drive the body downwards,
  // so an upward velocity shows that the height was replaced before the impulse was worked out.
  e.Push(e.transform().Position() + glm::vec3(-1, 8, 0), 5, 20, false);
  EXPECT_GT(e.GetComponent<engine::Rigidbody>()->Velocity().y, 0) << "from below, not from 8 units up";
}

TEST_F(Enemies, AnEnemyRevivedStandingIsStillUntilStartedAndDiesWhereItStands) {
  game::EnemyCapsule& e = Enemy("EnemyRed", {4, 0.5f, 4}, false);
  // The pursue unit is reached through the red class, so the cast comes first and the test stops
  // if the pooled object is of another class.
  auto* red = dynamic_cast<game::EnemyCapsuleRed*>(&e);
  ASSERT_NE(red, nullptr);
  EXPECT_FALSE(red->pursueUnit->moveEnabled);
  EXPECT_EQ(e.gameObject().Layer(), engine::ProjectSettings::NameToLayer("EnemiesRed"));
  EXPECT_EQ(e.capsuleRenderer->EffectiveColor("_BaseColor"), e.mainColor);
  EXPECT_EQ(e.capsuleRenderer->EffectiveColor("_SColor"), e.shadowColor);
  Seconds(1);
  EXPECT_NEAR(glm::distance(e.transform().Position(), glm::vec3(4, 0.5f, 4)), 0, 1e-3f) << "it does not steer";

  // Dying must not depend on being moved: the body is kinematic and stays within a thousandth of
  // its place, yet the enemy turns white and is gone 2.1 s (1 + 1.1) after the push.
  e.Push({3, 0, 4}, 20, 5, true);
  Seconds(1);
  EXPECT_NEAR(glm::distance(e.transform().Position(), glm::vec3(4, 0.5f, 4)), 0, 1e-3f)
      << "a kinematic body is not moved by the impulse";
  EXPECT_EQ(e.capsuleRenderer->EffectiveColor("_BaseColor"), e.white);
  Seconds(1.1f);
  EXPECT_FALSE(e.gameObject().ActiveSelf());
}

TEST_F(Enemies, ADeathEndsWhenThePoolTakesTheEnemyBackAndReviveMakesItWhole) {
  game::EnemyCapsule& e = Enemy("EnemyOrange", {10, 0.5f, 10}, true);
  e.Push({9, 0, 10}, 5, 4, false);
  // Half a second leaves the death routine about 1.5 s short of its end when the pool takes the
  // enemy back.
  Seconds(0.5f);
  game::ObjectPooler::SharedInstance->MakeObjectInactive("EnemyOrange");
  EXPECT_EQ(e.capsuleRenderer->EffectiveColor("_BaseColor"), e.white) << "keeps its dead colour in the pool";
  e.gameObject().SetActive(true);
  e.Revive(true);
  // Two seconds is longer than the 1.5 s the old routine had left. Had it survived the trip
  // through the pool, it would have switched the revived enemy off within this wait.
  Seconds(2);
  EXPECT_TRUE(e.gameObject().ActiveSelf()) << "the old death routine is gone";
  EXPECT_FALSE(e.enemyDied);
  EXPECT_EQ(e.gameObject().Layer(), engine::ProjectSettings::NameToLayer("EnemiesOrange"));
  EXPECT_EQ(e.capsuleRenderer->EffectiveColor("_BaseColor"), e.mainColor);
}

}  // namespace
}  // namespace rescue_test
