// The pursuit units: when they steer, and the frame schedule of the
// enemies' wall checks.

#include <gtest/gtest.h>

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Time.h"
#include "game/steering/PursueAndWallAvoidUnitCustom.h"
#include "game/steering/PursueCustom.h"
#include "game/steering/PursueUnitCustom.h"
#include "game/steering/SteeringMath.h"
#include "tests/game/steering/SteeringWorld.h"

namespace steering_test {
namespace {

void ExpectVec(const glm::vec3& actual, const glm::vec3& expected, float tol = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
}

TEST(PursueUnit, SteersOnlyWhileMoveIsEnabled) {
  for (const bool enabled : {false, true}) {
    SteeringWorld w;
    w.Floor(20);
    engine::GameObject& target = w.Target({0, 0.5f, 10});
    UnitParts u(w.Unit({.kind = UnitKind::Pursuer}, [&](engine::GameObject& o) {
      auto* unit = o.GetComponent<game::PursueUnitCustom>();
      unit->target = &target;
      unit->SetMoveEnabled(enabled);
    }));
    w.Steps(1);  // first frame
    u.body->SetVelocity({1, 0, 0});
    w.Steps(1);
    if (enabled) {
      ExpectVec(u.body->Velocity(), {1, 0, 0.2f});  // 10 toward the target for 0.02 s
      EXPECT_NEAR(game::steering::YawOf(u.body->Rotation()), 360 - 11.31f, 0.05f);
    } else {
      ExpectVec(u.body->Velocity(), {1, 0, 0});
      EXPECT_NEAR(game::steering::YawOf(u.body->Rotation()), 0, 1e-3f);
    }
  }
}

// Read right after the unit steered, before the mover and the world step.
TEST(PursueUnit, AcceleratesAtTenUpToTheSpeedCapAndStopsSteeringWithoutATarget) {
  SteeringWorld w;
  w.Floor(50);
  engine::GameObject& target = w.Target({40, 0.5f, 0});
  glm::vec3 steered{0};
  UnitParts u(w.Unit({.kind = UnitKind::PursueAndAvoid}, [&](engine::GameObject& o) {
    o.GetComponent<game::PursueAndWallAvoidUnitCustom>()->target = &target;
    o.AddComponent<AfterSteering>()->onStep = [&] { steered = o.GetComponent<engine::Rigidbody>()->Velocity(); };
  }));
  w.Steps(2);
  ExpectVec(steered, {0.2f, 0, 0});
  w.Steps(30);
  ExpectVec(steered, {3.5f, 0, 0});
  EXPECT_LE(glm::length(u.body->Velocity()), 3.5f + 1e-3f);

  w.scene().DestroyImmediate(target);
  u.body->SetVelocity({0, 0, 1});
  w.Steps(1);
  ExpectVec(steered, {0, 0, 1});
}

TEST(PursueCustom, SeeksTheTargetsHeightToo) {
  SteeringWorld w;
  engine::GameObject& above = w.Target({0, 10.5f, 0});
  UnitParts u(w.Unit({.kind = UnitKind::Pursuer}));
  ExpectVec(u.object->GetComponent<game::PursueCustom>()->GetSteering(above.transform()), {0, 10, 0});
}

// The velocity change the unit itself makes in each step (read just before
// and just after the steering units, before the mover) tells avoidance
// (40 for 0.02 s: 0.8) from pursuit (10: 0.2).
class WallCheckScheduleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.Floor(30);
    wall = &world.Box("Wall", {1.5f, 0.5f, 0}, {0.5f, 1.5f, 5});
    engine::GameObject& target = world.Target({-20, 0.5f, 0});
    while (engine::Time::FrameCount() < firstFrame - 1) world.Steps(1);
    // Created in the frame before the first one watched: its first frame
    // runs there, its steps from the next frame on.
    unit = std::make_unique<UnitParts>(world.Unit({.kind = UnitKind::PursueAndAvoid}, [&](engine::GameObject& o) {
      o.GetComponent<game::PursueAndWallAvoidUnitCustom>()->target = &target;
      o.GetComponent<game::SteeringBasicsCustom>()->maxVelocity = 1000;  // no cap to hide the change
      o.AddComponent<BeforeSteering>()->onStep = [this] { before = unit->body->Velocity(); };
      o.AddComponent<AfterSteering>()->onStep = [this] {
        changes.push_back(glm::length(unit->body->Velocity() - before) / kStep);
        avoidance.push_back(unit->object->GetComponent<game::PursueAndWallAvoidUnitCustom>()->PrevAccel());
      };
    }));
    world.Steps(1);
  }

  int64_t firstFrame = 100;
  SteeringWorld world;
  engine::GameObject* wall = nullptr;
  std::unique_ptr<UnitParts> unit;
  glm::vec3 before{0};
  std::vector<float> changes;          // per watched frame, as an acceleration
  std::vector<glm::vec3> avoidance;    // prevAccel after the step
};

TEST_F(WallCheckScheduleTest, AnAvoidanceFoundIsReusedUntilTheNextMultipleOfFive) {
  world.Steps(1);  // frame 100: the wall is found
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_NEAR(changes[0], 40, 0.01f);
  const glm::vec3 found = avoidance[0];
  wall->SetActive(false);  // gone, but nobody looks until frame 105
  world.Steps(5);          // frames 101..105
  ASSERT_EQ(changes.size(), 6u);
  for (size_t i = 1; i <= 4; ++i) {
    SCOPED_TRACE(100 + i);
    EXPECT_NEAR(changes[i], 40, 0.01f);
    ExpectVec(avoidance[i], found, 0);
  }
  EXPECT_NEAR(changes[5], 10, 0.01f);  // frame 105 looks again and finds nothing
  ExpectVec(avoidance[5], glm::vec3(0), 0);
}

TEST_F(WallCheckScheduleTest, EveryThirtyFirstFrameThePursuitWinsRegardless) {
  while (engine::Time::FrameCount() < 120) world.Steps(1);
  changes.clear();
  avoidance.clear();
  world.Steps(6);  // frames 120..125
  ASSERT_EQ(changes.size(), 6u);
  const float expected[] = {40, 40, 40, 40, 10, 40};  // 124 is a multiple of 31
  for (size_t i = 0; i < 6; ++i) EXPECT_NEAR(changes[i], expected[i], 0.01f) << "frame " << 120 + i;
  EXPECT_GT(glm::length(avoidance[4]), 0);  // kept through the pursuit of frame 124
}

TEST_F(WallCheckScheduleTest, AShortAvoidanceCountsAsNoneAndTheUnitPursues) {
  auto* avoidanceComponent = unit->object->GetComponent<game::WallAvoidanceCustom>();
  avoidanceComponent->maxAcceleration = 0.004f;
  world.Steps(1);  // frame 100 finds the wall, with too little to act on
  EXPECT_NEAR(changes.back(), 10, 0.01f);
}

}  // namespace
}  // namespace steering_test
