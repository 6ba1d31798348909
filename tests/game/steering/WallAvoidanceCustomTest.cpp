// Whisker wall avoidance: geometry of the whiskers, what counts as a wall,
// and where the avoidance steers.

#include <gtest/gtest.h>

#include <cmath>

#include <glm/glm.hpp>

#include "engine/physics/PhysicsSystem.h"
#include "game/steering/WallAvoidanceCustom.h"
#include "tests/game/steering/SteeringWorld.h"

namespace steering_test {
namespace {

void ExpectVec(const glm::vec3& actual, const glm::vec3& expected, float tol = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
}

// A unit at (0, 0.5, 0), so its whiskers start at the origin.
class AvoidanceTest : public ::testing::Test {
 protected:
  game::WallAvoidanceCustom& Make(const glm::vec3& velocity, bool canFly = false) {
    engine::GameObject& o = world.Unit({.position = {0, 0.5f, 0}, .kind = UnitKind::PathFollower, .canFly = canFly});
    unit = std::make_unique<UnitParts>(o);
    unit->body->SetVelocity(velocity);
    return *o.GetComponent<game::WallAvoidanceCustom>();
  }
  // A wall whose face toward the unit stands at x = faceX.
  void WallAt(float faceX) { world.Box("Wall", {faceX + 0.5f, 0.5f, 0}, {0.5f, 1.5f, 5}); }

  SteeringWorld world;
  std::unique_ptr<UnitParts> unit;
};

TEST_F(AvoidanceTest, WhiskersAreTheFacingThenFortyFiveDegreesEitherSide) {
  struct Case {
    glm::vec3 facing;
    bool canFly;
    glm::vec3 main, left, right;
  };
  const float d = std::sqrt(0.5f);
  const Case cases[] = {
      {{1, 0, 0}, false, {1, 0, 0}, {d, 0, -d}, {d, 0, d}},
      {{0, 0, 2}, false, {0, 0, 1}, {d, 0, d}, {-d, 0, d}},
      {{1, 1, 0}, false, {1, 0, 0}, {d, 0, -d}, {d, 0, d}},  // a walker's whiskers are level
      {{1, 1, 0}, true, {d, d, 0}, {d, 0, -d}, {d, 0, d}},   // a flyer's straight whisker keeps its climb
  };
  for (const Case& c : cases) {
    SteeringWorld w;
    UnitParts u(w.Unit({.kind = UnitKind::PathFollower, .canFly = c.canFly}));
    const auto dirs = u.object->GetComponent<game::WallAvoidanceCustom>()->WhiskerDirections(c.facing);
    SCOPED_TRACE(testing::Message() << c.facing.x << ", " << c.facing.y << ", " << c.facing.z << (c.canFly ? " flying" : ""));
    ExpectVec(dirs[0], c.main);
    ExpectVec(dirs[1], c.left);
    ExpectVec(dirs[2], c.right);
  }
}

TEST_F(AvoidanceTest, NoWallInReachMeansNoAcceleration) {
  WallAt(2);  // beyond the straight whisker and its sphere
  auto& avoidance = Make({3.5f, 0, 0});
  bool found = true;
  ExpectVec(avoidance.GetSteering(found), {0, 0, 0});
  EXPECT_FALSE(found);
}

// Head-on, the sought point lies 0.5 out from the contact and 0.2588 to the
// side (toward -z when travelling along +x).
TEST_F(AvoidanceTest, RunningStraightAtAWallSeeksAPointOutFromItAndToTheSide) {
  WallAt(1);
  auto& avoidance = Make({3.5f, 0, 0});
  bool found = false;
  const glm::vec3 acceleration = avoidance.GetSteering(found);
  EXPECT_TRUE(found);
  const glm::vec3 sought{0.5f, 0, -2 * std::sin(glm::radians(15.0f)) * 0.5f};
  ExpectVec(acceleration, glm::normalize(sought - glm::vec3(0, 0.5f, 0)) * 40.0f);
  EXPECT_NEAR(glm::length(acceleration), 40, 1e-3f);
}

TEST_F(AvoidanceTest, AtAnAngleOf165DegreesOrLessThereIsNoSideShift) {
  WallAt(1);
  const glm::vec3 heading{std::cos(glm::radians(20.0f)), 0, std::sin(glm::radians(20.0f))};
  auto& avoidance = Make(heading * 3.5f);  // 160 degrees from the wall's normal
  const auto contact = engine::Physics::SphereCast(glm::vec3(0), 0.3f, heading, 1.25f);
  ASSERT_TRUE(contact);
  bool found = false;
  const glm::vec3 sought = contact->point + glm::vec3(-0.5f, 0, 0);
  ExpectVec(avoidance.GetSteering(found), glm::normalize(sought - glm::vec3(0, 0.5f, 0)) * 40.0f);
  EXPECT_TRUE(found);
}

// At rest the whiskers follow the heading: facing +z (yaw -90), the unit
// finds the wall ahead of its face and seeks the point 0.5 out from it.
TEST_F(AvoidanceTest, AUnitAtRestLooksWhereItFaces) {
  world.Box("Wall", {0, 0.5f, 1.5f}, {5, 1.5f, 0.5f});
  auto& avoidance = Make({0, 0, 0});
  unit->mover->MoveRotation(-90);
  world.PhysicsStepOnly();
  unit->body->SetVelocity({0, 0, 0});  // also no angle to the wall, so no side shift
  bool found = false;
  const glm::vec3 acceleration = avoidance.GetSteering(found);
  EXPECT_TRUE(found);
  const glm::vec3 sought{0, 0, 0.5f};
  ExpectVec(acceleration, glm::normalize(sought - unit->object->transform().Position()) * 40.0f);
}

// Surfaces met by a whisker, by their incline: walkable ones are ramps to a
// walker and obstacles to a flyer; 80 degrees and more are walls.
TEST(AvoidanceSurfaces, RampsAreNotObstaclesToWalkers) {
  struct Case {
    float incline;
    bool canFly;
    bool obstacle;
  };
  // (80 itself is a wall too, but a normal read back from the world lies a
  // hair either side of it.)
  const Case cases[] = {{30, false, false}, {79.9f, false, false}, {80.1f, false, true}, {30, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.incline << (c.canFly ? " flying" : ""));
    SteeringWorld w;
    // A slab whose top face rises toward +x through (1, 0, 0).
    const float a = glm::radians(c.incline);
    const glm::vec3 n{-std::sin(a), std::cos(a), 0};
    w.Box("Slope", glm::vec3(1, 0, 0) - n * 0.5f, {3, 0.5f, 3}, {0, 0, c.incline});
    // A flyer casts from its real height: keep it low enough to meet the slope.
    UnitParts u(w.Unit({.position = {0, c.canFly ? 0.0f : 0.5f, 0}, .kind = UnitKind::PathFollower, .canFly = c.canFly}));
    bool found = !c.obstacle;
    u.object->GetComponent<game::WallAvoidanceCustom>()->GetSteering({1, 0, 0}, found);
    EXPECT_EQ(found, c.obstacle);
  }
}

// A gap of 0.2 straight ahead: rays pass through it, the 0.3 spheres do not.
TEST(AvoidanceDetection, RaysSlipThroughGapsThatSpheresHit) {
  for (const auto detection : {game::WallDetection::Raycast, game::WallDetection::Spherecast}) {
    SteeringWorld w;
    w.Box("Left", {1, 0.5f, 1.1f}, {0.2f, 1, 1});
    w.Box("Right", {1, 0.5f, -1.1f}, {0.2f, 1, 1});
    UnitParts u(w.Unit({.position = {0, 0.5f, 0}, .kind = UnitKind::PathFollower}));
    auto* avoidance = u.object->GetComponent<game::WallAvoidanceCustom>();
    avoidance->wallDetection = detection;
    bool found = false;
    avoidance->GetSteering({1, 0, 0}, found);
    EXPECT_EQ(found, detection == game::WallDetection::Spherecast);
  }
}

}  // namespace
}  // namespace steering_test
