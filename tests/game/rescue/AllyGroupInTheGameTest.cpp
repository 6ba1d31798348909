// The ally group in the main scene, with the real game controller: the last
// ally turning red fails the level through the game-event channel.

#include <gtest/gtest.h>

#include "engine/core/Assets.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "game/flow/GameController.h"
#include "game/flow/UIManager.h"
#include "game/leaves/ObjectPooler.h"
#include "game/rescue/AllyManager.h"
#include "game/rescue/EnemiesManager.h"
#include "game/rescue/EnemyCapsule.h"
#include "game/rescue/StickmanBlue.h"
#include "tests/support/GameFixture.h"

namespace rescue_test {
namespace {

class AllyGroupInTheGame : public testing_support::GameFixture {};

TEST_F(AllyGroupInTheGame, TheLastAllyTurningRedShowsTheRestartPanelAndLogsTheFailure) {
  StartGame();
  Frames(2);
  engine::Scene& s = scene();
  s.CreateObject("EnemiesManager").AddComponent<game::EnemiesManager>();
  engine::GameObject& pad = s.CreateObject("LandingPad");
  pad.SetTag("LandingPad");
  pad.transform().SetPosition({0, 0, 500});
  engine::GameObject& group = s.CreateObject("Allies");
  group.transform().SetPosition({40, 0, 0});
  auto* allies = group.AddComponent<game::AllyManager>();
  s.CreateObject("Ally", &group.transform()).AddComponent<game::StickmanBlue>();
  // One standing enemy beside the only ally, known to the enemy service
  // as a pooled copy would be.
  auto enemyTemplate = engine::Assets::Get().LoadTemplate("EnemyCapsuleRed");
  ASSERT_NE(enemyTemplate, nullptr);
  engine::GameObject* enemyObject = s.Instantiate(*enemyTemplate);
  enemyObject->transform().SetPosition({42, 0.5f, 0});
  auto* enemy = enemyObject->GetComponent<game::EnemyCapsule>();
  game::ObjectPooler::SharedInstance->enemies.push_back({enemyObject, enemy});
  enemy->Revive(false);
  Frames(1);

  allies->ResetPosition();
  allies->StartMovement();
  Seconds(4);
  EXPECT_TRUE(allies->stickmansBlue[0]->transformedToRed);
  EXPECT_TRUE(game::UIManager::Instance->restartPanel->ActiveInHierarchy());
  EXPECT_EQ(log.Count("EventLogger.level_fail=1; reason=PlayerDie"), 1);
  EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
  EXPECT_TRUE(game::GameController::Instance->IsLevelPaused());
}

}  // namespace
}  // namespace rescue_test
