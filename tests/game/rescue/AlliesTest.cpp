// The ally group: the enemy check, the finish test, reset, and one ally's looks.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/Animator.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/rescue/AllyManager.h"
#include "game/rescue/StickmanBlue.h"
#include "tests/game/rescue/RescueWorld.h"

namespace rescue_test {
namespace {

using game::GameEvent;

// Puts the rescue world's ally group at a fixed spot with its checks running, so a test can place
// enemies at known distances. ResetPosition has to come before the placement, because it moves the
// group back to startPos.
class Allies : public RescueWorld {
 protected:
  void SetUp() override {
    RescueWorld::SetUp();
    group = &allies();
    group->ResetPosition();
    // Walking on the spot: the checks run, nobody goes anywhere. At the
    // enemies' height, so that distances are exact.
    group->speed = 0;
    group->transform().SetPosition({-15, 0.5f, -20});
    group->StartMovement();
  }
  glm::vec3 Leader() { return group->stickmansBlue[0]->transform().Position(); }
  // Runs frames until the next enemy check has run.
  void NextCheck() {
    // The value changes when a check runs, so the loop ends on the first frame in which it
    // differs.
    const float gate = group->checkInterval;
    while (group->checkInterval == gate) Frames(1);
  }
  int Reds() {
    return static_cast<int>(std::count_if(group->stickmansBlue.begin(), group->stickmansBlue.end(),
                                          [](const auto& s) { return s->transformedToRed; }));
  }
  game::AllyManager* group = nullptr;
};

// One row of the enemy check table: before is the near count written just ahead of a check, after
// is the count expected once that single check has run.
struct CheckCase {
  const char* name;
  float distance;  // from the leading ally; negative: nobody near
  bool dying;
  int before;
  int after;
};

class EnemyCheck : public Allies, public ::testing::WithParamInterface<CheckCase> {};

// A live enemy at 3.9 raises the count from 1 to 2. A dying one at 3.9 adds nothing but still
// keeps the neighbourhood from being empty, so 2 stays 2. The reach is strict: an enemy at exactly
// 4.0 is outside it, and the count falls to 0 as if nobody were there.
TEST_P(EnemyCheck, CountsLiveEnemiesNearTheLeaderAndResetsOnlyOnAnEmptyNeighbourhood) {
  const CheckCase& c = GetParam();
  if (c.distance >= 0) {
    game::EnemyCapsule& e = Enemy("EnemyRed", Leader() + glm::vec3(c.distance, 0, 0));
    if (c.dying) e.Push(Leader(), 0, 1, true);
  }
  // Waiting for one check first leaves a full interval ahead, so just one check falls between
  // writing the count and reading it.
  NextCheck();
  group->enemyNearTimes = c.before;
  NextCheck();
  EXPECT_EQ(group->enemyNearTimes, c.after);
}

INSTANTIATE_TEST_SUITE_P(Table, EnemyCheck,
                         ::testing::Values(CheckCase{"LiveEnemyNear", 3.9f, false, 1, 2},
                                           CheckCase{"DyingEnemyNear", 3.9f, true, 2, 2},
                                           CheckCase{"ExactlyFourAway", 4.0f, false, 2, 0},
                                           CheckCase{"NobodyNear", -1, false, 2, 0}),
                         [](const auto& c) { return std::string(c.param.name); });

// The allies are turned directly, not by the checks, and that alone raises no PlayerDie. With an
// enemy 1 unit away each of the seven checks still adds one to the near count.
TEST_F(Allies, OnceEveryAllyIsRedFurtherChecksChangeNothing) {
  for (const auto& s : group->stickmansBlue) s->TransformToRed();
  Enemy("EnemyRed", Leader() + glm::vec3(1, 0, 0));
  for (int i = 0; i < 7; ++i) NextCheck();
  EXPECT_EQ(std::count(events.begin(), events.end(), GameEvent::PlayerDie), 0);
  EXPECT_EQ(Reds(), 3);
  EXPECT_EQ(group->enemyNearTimes, 7) << "the count goes on; with no ally left to turn nothing else happens";
}

// The comparison is strict: at z = 25 nothing is raised, at 25.01 the event comes in each of the
// three frames. Listeners must therefore cope with repeats. Movement is stopped first to show that
// the finish test does not depend on walking.
TEST_F(Allies, TheLevelIsCompletedOnceTheLeaderIsPastThePadEvenWhileStopped) {
  group->StopMovement();
  const float pad = group->finishLinePos.z;
  EXPECT_EQ(pad, 25.0f);
  group->transform().SetPosition({-15, 0, pad});
  Frames(3);
  EXPECT_EQ(std::count(events.begin(), events.end(), GameEvent::LevelCompleted), 0) << "at the pad is not past it";
  group->transform().SetPosition({-15, 0, pad + 0.01f});
  Frames(3);
  EXPECT_EQ(std::count(events.begin(), events.end(), GameEvent::LevelCompleted), 3) << "raised every frame";
}

TEST_F(Allies, ResetPositionBringsTheGroupBackWithItsRedAlliesStillRed) {
  group->stickmansBlue[0]->TransformToRed();
  group->stickmansBlue[1]->gameObject().SetActive(false);
  // The group has to walk away first, or the position check after the reset would pass without
  // anything being moved back.
  group->speed = 2;
  Seconds(1);
  group->ResetPosition();
  EXPECT_EQ(group->transform().Position(), group->startPos);
  EXPECT_TRUE(group->stickmansBlue[1]->gameObject().ActiveSelf());
  EXPECT_EQ(Reds(), 1);
  EXPECT_TRUE(group->movementEnabled) << "walking is the flow's to stop";
}

// The second ally serves as the reference for the untouched blue. If the red were written to a
// material both allies share, its mesh would change too and the last check would fail.
TEST_F(Allies, ARedAllyShowsTheRedOnItsOwnSkinnedMeshOnly) {
  game::StickmanBlue& first = *group->stickmansBlue[0];
  auto* skin = first.gameObject().GetComponentInChildren<engine::render::SkinnedMeshRenderer>();
  auto* other = group->stickmansBlue[1]->gameObject().GetComponentInChildren<engine::render::SkinnedMeshRenderer>();
  ASSERT_NE(skin, nullptr);
  const engine::Color blue = other->EffectiveColor("_Color");
  first.TransformToRed();
  EXPECT_EQ(skin->EffectiveColor("_Color"), game::StickmanBlue::kRed);
  EXPECT_EQ(skin->EffectiveColor(skin->DrawnColorProperty()), game::StickmanBlue::kRed) << "and is drawn in it";
  EXPECT_EQ(other->EffectiveColor("_Color"), blue);
}

// The trigger handler is called by hand, so no physics step is needed. The falling flag stays set
// until EnableCollider clears it, and a collider without the Ball tag leaves it clear.
TEST_F(Allies, ABallKnocksAnAllyOverUntilItGetsUp) {
  game::StickmanBlue& ally = *group->stickmansBlue[2];
  auto* animator = ally.GetComponent<engine::render::Animator>();
  engine::GameObject& ball = scene().CreateObject("Ball");
  ball.SetTag("Ball");
  auto* collider = ball.AddComponent<engine::SphereCollider>();
  ally.OnTriggerEnter(*collider);
  EXPECT_TRUE(animator->GetBool(game::StickmanBlue::IsFalling));
  ally.EnableCollider();
  EXPECT_FALSE(animator->GetBool(game::StickmanBlue::IsFalling));
  engine::GameObject& rock = scene().CreateObject("Rock");
  ally.OnTriggerEnter(*rock.AddComponent<engine::SphereCollider>());
  EXPECT_FALSE(animator->GetBool(game::StickmanBlue::IsFalling)) << "only a ball";
}

}  // namespace
}  // namespace rescue_test
