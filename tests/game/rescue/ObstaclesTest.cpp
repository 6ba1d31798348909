// The obstacle registry: searches by class and distance, and putting back.

#include <gtest/gtest.h>

#include "game/rescue/ExplosiveObstacleController.h"
#include "game/rescue/ObstacleController.h"
#include "game/rescue/ObstacleManager.h"
#include "tests/game/rescue/RescueWorld.h"

namespace rescue_test {
namespace {

class Obstacles : public RescueWorld {};

TEST_F(Obstacles, TheRegistryHoldsEveryObstacleBelowItInHierarchyOrder) {
  const auto& all = obstacles().obstacleBaseControllers;
  // One plain crate and three barrels. The crate has to come first, because the order follows the
  // hierarchy.
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[0].Get(), &crate());
  EXPECT_EQ(barrels().size(), 3u);
}

TEST_F(Obstacles, ASearchFindsActiveObstaclesOfTheClassStrictlyInsideTheRadius) {
  auto row = barrels();
  const glm::vec3 first = row[0]->transform().Position();
  // The search is centred on the first barrel itself, which therefore counts as a hit at distance
  // 0. That is why even a radius of 0.5 gives 1.
  auto search = [&](float radius) {
    return obstacles().GetObstaclesWithinRadius<game::ExplosiveObstacleController>(first, radius).size();
  };
  EXPECT_EQ(search(0.5f), 1u);
  EXPECT_EQ(search(3.0f), 1u) << "the next barrel is exactly 3 away";
  EXPECT_EQ(search(3.01f), 2u);
  EXPECT_EQ(search(100), 3u) << "never the plain crate";
  EXPECT_EQ(obstacles().GetObstaclesWithinRadius<game::ObstacleController>(first, 100).size(), 1u);
  row[1]->gameObject().SetActive(false);
  EXPECT_EQ(search(100), 2u) << "a detonated barrel is not found";
}

TEST_F(Obstacles, ResetPositionsBringsBackVanishedObstaclesAtTheirStartingPoses) {
  game::ObstacleController& c = crate();
  // The pose is saved before the pushes, since it is what the reset must restore.
  const glm::vec3 pos = c.transform().Position();
  const glm::quat rot = c.transform().Rotation();
  c.Push();
  c.Push();  // each push runs its own timeline
  EXPECT_TRUE(c.pushed);
  // A push lasts one second and the crate vanishes after three. The waits add up to 1.05 s and
  // then 3.05 s, just past each limit.
  Seconds(1.05f);
  EXPECT_FALSE(c.pushed);
  Seconds(2.0f);
  ASSERT_FALSE(c.gameObject().ActiveSelf());
  // The vanished crate is moved and turned by hand, so the reset has a known displacement to undo
  // even if the pushes left it where it stood.
  c.transform().SetPositionAndRotation(pos + glm::vec3(3, 0, 1), glm::angleAxis(1.0f, glm::vec3(0, 1, 0)));
  obstacles().ResetPositions();
  EXPECT_TRUE(c.gameObject().ActiveSelf());
  EXPECT_EQ(c.transform().Position(), pos);
  // The dot product of two equal unit quaternions is 1, so this compares the rotations with one
  // number and allows for rounding.
  EXPECT_NEAR(glm::dot(c.transform().Rotation(), rot), 1.0f, 1e-6f);
}

}  // namespace
}  // namespace rescue_test
