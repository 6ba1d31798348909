// Units on a small walled ground, stepped headless for a fixed number of
// physics steps: chasing, meeting walls and corners, falling off a ledge,
// following a path, and the same run twice.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/glm.hpp>

#include "game/steering/PursueAndWallAvoidUnitCustom.h"
#include "game/steering/PursueUnitCustom.h"
#include "game/steering/WallAvoidanceUnitCustom.h"
#include "tests/game/steering/SteeringWorld.h"

namespace steering_test {
namespace {

float FlatDistance(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

engine::GameObject& Chaser(SteeringWorld& w, const glm::vec3& at, engine::GameObject& target, bool avoidWalls = true) {
  return w.Unit({.position = at, .kind = avoidWalls ? UnitKind::PursueAndAvoid : UnitKind::Pursuer},
                [&](engine::GameObject& o) {
                  if (avoidWalls) {
                    o.GetComponent<game::PursueAndWallAvoidUnitCustom>()->target = &target;
                  } else {
                    o.GetComponent<game::PursueUnitCustom>()->target = &target;
                  }
                });
}

TEST(SteeringScenario, APursuerCatchesUpWithATargetWalkingAway) {
  SteeringWorld w;
  w.WalledGround(12);
  engine::GameObject& target = w.Target({-6, 0.5f, 0});
  UnitParts u(Chaser(w, {-10, 0.5f, -8}, target));
  float closest = 1e9f;
  for (int step = 0; step < 400; ++step) {
    // Walking along +x at 1.5 units a second, well under the pursuer's 3.5.
    target.transform().SetPosition({-6 + 1.5f * static_cast<float>(step) * kStep, 0.5f, 0});
    w.Steps(1);
    closest = std::min(closest, FlatDistance(u.body->Position(), target.transform().Position()));
  }
  EXPECT_LT(closest, 0.5f);
  EXPECT_FALSE(u.body->useGravity);  // on the ground throughout
}

// A wall stands between the unit and its target. The unit must turn along it
// and never get through.
TEST(SteeringScenario, AUnitRunningHeadOnIntoAWallTurnsAlongItAndNeverPassesIt) {
  SteeringWorld w;
  w.WalledGround(12);
  w.Box("Barrier", {3, 1, 0}, {0.25f, 1, 5});  // face toward the unit at x = 2.75
  engine::GameObject& target = w.Target({8, 0.5f, 0});
  UnitParts u(Chaser(w, {-6, 0.5f, 0}, target));
  float furthestAside = 0;
  for (int step = 0; step < 250; ++step) {
    w.Steps(1);
    const glm::vec3 p = u.body->Position();
    // Never into the barrier (x 2.75..3.25, z -5..5), so never through it.
    const float dx = std::max({2.75f - p.x, 0.0f, p.x - 3.25f});
    const float dz = std::max(std::abs(p.z) - 5, 0.0f);
    ASSERT_GE(std::hypot(dx, dz), 0.5f - 0.02f) << "into the wall at step " << step << ", x " << p.x << " z " << p.z;
    furthestAside = std::max(furthestAside, std::abs(p.z));
  }
  EXPECT_GT(furthestAside, 1.0f);  // it slid along the wall rather than stopping dead
}

TEST(SteeringScenario, AUnitWedgedInACornerStops) {
  SteeringWorld w;
  w.WalledGround(5);  // inner faces at x = 5 and z = 5
  engine::GameObject& target = w.Target({20, 0.5f, 20});  // beyond the corner
  UnitParts u(Chaser(w, {0, 0.5f, 0}, target, false));
  w.Steps(200);
  const glm::vec3 settled = u.body->Position();
  EXPECT_NEAR(settled.x, 4.5f, 0.05f);
  EXPECT_NEAR(settled.z, 4.5f, 0.05f);
  w.Steps(20);
  EXPECT_LT(FlatDistance(u.body->Position(), settled), 0.01f);
  const glm::vec3 v = u.body->Velocity();
  EXPECT_LT(glm::length(glm::vec2(v.x, v.z)), 0.1f);
}

TEST(SteeringScenario, AUnitWalkingOffALedgeFallsAndIsGroundedOnTheFloorBelow) {
  SteeringWorld w;
  w.Floor(20);                                              // top at 0
  w.Box("Terrace", {-5, 1, 0}, {5, 1, 5});                   // top at 2, edge at x = 0
  engine::GameObject& target = w.Target({15, 0.5f, 0});
  UnitParts u(Chaser(w, {-3, 2.5f, 0}, target, false));
  bool fell = false;
  for (int step = 0; step < 200; ++step) {
    w.Steps(1);
    if (u.body->useGravity && u.body->Position().y < 2.3f) fell = true;
  }
  EXPECT_TRUE(fell);
  EXPECT_FALSE(u.body->useGravity);
  EXPECT_NEAR(u.body->Position().y, 0.5f, 0.01f);
  EXPECT_GT(u.body->Position().x, 1);
}

TEST(SteeringScenario, AFollowerCompletesAnOpenPathAndStopsWithinItsStopRadius) {
  SteeringWorld w;
  w.WalledGround(12);
  UnitParts u(w.Unit({.position = {0, 0.5f, 0}, .kind = UnitKind::PathFollower}, [](engine::GameObject& o) {
    o.GetComponent<game::WallAvoidanceUnitCustom>()->path.nodes = {{0, 0, 0}, {5, 0, 0}, {5, 0, 5}, {0, 0, 5}};
  }));
  int steps = 0;
  for (; steps < 1000 && glm::distance(u.mover->Position(), glm::vec3(0, 0, 5)) >= 0.005f; ++steps) w.Steps(1);
  EXPECT_LT(steps, 1000);
  w.Steps(50);
  EXPECT_LT(glm::distance(u.mover->Position(), glm::vec3(0, 0, 5)), 0.005f + 1e-4f);
  EXPECT_LT(glm::length(u.body->Velocity()), 1e-3f);
}

// The whole state of a crowd after a run: the same scene stepped twice must
// end bit for bit the same.
std::vector<glm::vec3> RunCrowd() {
  SteeringWorld w;
  w.WalledGround(10);
  w.Box("Pillar", {2, 1, 2}, {1, 1, 1});
  w.Box("Bar", {-3, 1, -1}, {0.3f, 1, 3});
  engine::GameObject& target = w.Target({0, 0.5f, 0});
  std::vector<UnitParts> units;
  for (int i = 0; i < 12; ++i) {
    const float a = static_cast<float>(i) * 0.5236f;
    units.emplace_back(Chaser(w, {8 * std::cos(a), 0.5f, 8 * std::sin(a)}, target, i % 2 == 0));
  }
  for (int step = 0; step < 300; ++step) {
    const float t = static_cast<float>(step) * kStep;
    target.transform().SetPosition({4 * std::cos(t), 0.5f, 4 * std::sin(t)});
    w.Steps(1);
  }
  std::vector<glm::vec3> state;
  for (const UnitParts& u : units) {
    state.push_back(u.body->Position());
    state.push_back(u.body->Velocity());
  }
  return state;
}

TEST(SteeringScenario, TheSameSceneSteppedTwiceEndsTheSame) {
  const std::vector<glm::vec3> first = RunCrowd();
  const std::vector<glm::vec3> second = RunCrowd();
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], second[i]) << "entry " << i;
}

}  // namespace
}  // namespace steering_test
