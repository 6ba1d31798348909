// The mover's per-step correction: ground following, slopes too steep to
// stand on, walls and corners. Each case corrects one mover once and then
// runs the world's step, so the requested moves can be read back.

#include <gtest/gtest.h>

#include <cmath>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "game/steering/MovementAIRigidbodyCustom.h"
#include "game/steering/SteeringMath.h"
#include "tests/game/steering/SteeringWorld.h"

namespace steering_test {
namespace {

constexpr float kTol = 2e-3f;

void ExpectVec(const glm::vec3& actual, const glm::vec3& expected, float tol = kTol) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
}

class MoverTest : public ::testing::Test {
 protected:
  UnitParts Walker(const glm::vec3& position, const glm::vec3& velocity = glm::vec3(0)) {
    UnitParts u(world.Unit({.position = position, .kind = UnitKind::MoverOnly}));
    u.body->SetVelocity(velocity);
    return u;
  }

  SteeringWorld world;
};

// A sphere-shaped capsule of radius 0.5 over a floor whose top is at 0: the
// cast sphere is the unit itself, so the gap is the height of its bottom.
TEST_F(MoverTest, GroundWithinFollowDistanceIsSnappedToAndOtherwiseTheUnitFalls) {
  struct Case {
    const char* name;
    float gap;  // of the cast sphere above the floor; negative: sunk into it
    bool grounded;
  };
  const Case cases[] = {
      {"0.08 above", 0.08f, true}, {"touching", 0, true}, {"sunk 0.03", -0.03f, true}, {"0.2 above", 0.2f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SteeringWorld w;
    w.Floor(10);
    UnitParts u(w.Unit({.position = {0, 0.5f + c.gap, 0}, .kind = UnitKind::MoverOnly}));
    u.body->SetVelocity({0, -0.5f, 0});
    w.CorrectOnly(*u.mover);
    EXPECT_EQ(u.body->useGravity, !c.grounded);
    w.PhysicsStepOnly();
    if (c.grounded) {
      // Moved onto the floor, and the downward speed laid along it: nothing left to fall with.
      EXPECT_NEAR(u.body->Position().y, 0.5f, kTol);
      ExpectVec(u.mover->movementNormal, {0, 1, 0});
    } else {
      EXPECT_LT(u.body->Position().y, 0.5f + c.gap - 0.01f);  // falling under gravity
    }
  }
}

TEST_F(MoverTest, FoundGroundKeepsTheSpeedButLaysTheVelocityOnTheGround) {
  world.Floor(10);
  UnitParts u = Walker({0, 0.58f, 0}, {3, -2, 0});
  world.CorrectOnly(*u.mover);
  EXPECT_FALSE(u.body->useGravity);
  ExpectVec(u.body->Velocity(), {std::sqrt(13.0f), 0, 0});

  // On a 20 degree ramp the velocity keeps its heading and follows the slope.
  SteeringWorld w;
  w.Box("Ramp", {0, -0.5f, 0}, {10, 0.5f, 10}, {0, 0, 20});
  const glm::vec3 n{-std::sin(glm::radians(20.0f)), std::cos(glm::radians(20.0f)), 0};
  UnitParts r(w.Unit({.position = n * 0.55f, .kind = UnitKind::MoverOnly}));
  r.body->SetVelocity({2, 0, 0});
  w.CorrectOnly(*r.mover);
  EXPECT_FALSE(r.body->useGravity);
  ExpectVec(r.mover->movementNormal, n);
  EXPECT_NEAR(glm::length(r.body->Velocity()), 2, kTol);
  EXPECT_NEAR(glm::dot(r.body->Velocity(), n), 0, kTol);
  EXPECT_GT(r.body->Velocity().x, 0);
}

// The cast sphere sits at the collider's centre: a capsule taller than it is
// wide, standing on the floor, is 0.5 short of reaching it.
TEST_F(MoverTest, ATallCapsuleMeasuresTheGapFromItsCentreSphere) {
  world.Floor(10);
  UnitParts u(world.Unit({.position = {0, 1, 0}, .kind = UnitKind::MoverOnly, .height = 2}));
  world.CorrectOnly(*u.mover);
  EXPECT_TRUE(u.body->useGravity);
  ExpectVec(u.mover->ColliderPosition(), {0, 1, 0});
  EXPECT_FLOAT_EQ(u.mover->Radius(), 0.5f);
}

TEST_F(MoverTest, ARisingUnitLooksForNoGroundUntilItFallsAgain) {
  world.Floor(10);
  UnitParts u = Walker({0, 0.5f, 0});
  world.CorrectOnly(*u.mover);
  ASSERT_FALSE(u.body->useGravity);
  u.mover->Jump(3);
  EXPECT_TRUE(u.body->useGravity);
  EXPECT_FLOAT_EQ(u.body->Velocity().y, 3);
  u.mover->Jump(5);  // airborne: no second jump
  EXPECT_FLOAT_EQ(u.body->Velocity().y, 3);

  // Still touching the floor, but rising: it stays airborne.
  world.CorrectOnly(*u.mover);
  EXPECT_TRUE(u.body->useGravity);
  EXPECT_FLOAT_EQ(u.body->Velocity().y, 3);

  int steps = 0;
  for (; steps < 200 && u.body->useGravity; ++steps) {
    world.PhysicsStepOnly();
    world.CorrectOnly(*u.mover);
  }
  EXPECT_LT(steps, 200);
  EXPECT_GT(steps, 25);  // up and down again at 3 units per second
  world.PhysicsStepOnly();
  EXPECT_NEAR(u.body->Position().y, 0.5f, 0.01f);
}

TEST_F(MoverTest, AFlyingUnitIsNeverCorrected) {
  world.Floor(10);
  UnitParts u(world.Unit({.position = {0, 0.55f, 0}, .kind = UnitKind::MoverOnly, .canFly = true}));
  u.body->SetVelocity({1, -1, 0});
  u.mover->wallNormal = {1, 0, 0};
  u.mover->movementNormal = {0, 0, 1};
  world.CorrectOnly(*u.mover);
  EXPECT_TRUE(u.body->useGravity);
  ExpectVec(u.body->Velocity(), {1, -1, 0});
  ExpectVec(u.mover->wallNormal, {1, 0, 0});
  ExpectVec(u.mover->movementNormal, {0, 0, 1});
}

TEST_F(MoverTest, PositionDropsTheHeightOfWalkersOnly) {
  UnitParts walker = Walker({1, 2, 3});
  ExpectVec(walker.mover->Position(), {1, 0, 3});
  ExpectVec(walker.mover->ConvertVector({4, 5, 6}), {4, 0, 6});
  UnitParts flyer(world.Unit({.position = {1, 2, 3}, .kind = UnitKind::MoverOnly, .canFly = true}));
  ExpectVec(flyer.mover->Position(), {1, 2, 3});
}

TEST_F(MoverTest, RadiusAndColliderCentreFollowTheObjectsScaleAndPose) {
  UnitParts u(world.Unit({.position = {1, 2, 3}, .kind = UnitKind::MoverOnly, .radius = 0.4f}, [](engine::GameObject& o) {
    o.transform().SetLocalScale({1, 2, 1.5f});
    o.transform().SetRotation(game::steering::YawRotation(90));
    o.GetComponent<engine::CapsuleCollider>()->center = {1, 0, 0};
  }));
  EXPECT_FLOAT_EQ(u.mover->Radius(), 0.8f);  // the largest scale component times the radius
  ExpectVec(u.mover->ColliderPosition(), {1, 2, 2});  // +x turned by a yaw of 90 points along -z

  engine::GameObject& bare = world.scene().CreateObject("Bare");
  bare.AddComponent<engine::Rigidbody>();
  auto* mover = bare.AddComponent<game::MovementAIRigidbodyCustom>();
  EXPECT_FLOAT_EQ(mover->Radius(), -1);
}

// Walls: the floor's top is at 0 and a wall's face stands at x = 1 (and, for
// the corner, another at z = 1). The unit starts 0.02 short of the first wall
// and 0.03 short of the second, both within one step's travel.
struct WallCase {
  const char* name;
  bool corner;
  bool airborne;
  glm::vec3 velocity;
  glm::vec3 expected;
};

class MoverWallTest : public ::testing::TestWithParam<WallCase> {};

TEST_P(MoverWallTest, TheUnitStopsAtTheWallAndKeepsOnlyTheSpeedAlongIt) {
  const WallCase& c = GetParam();
  SteeringWorld w;
  if (!c.airborne) w.Floor(10);
  w.Box("WallX", {1.5f, 1, 0}, {0.5f, 1.5f, 5});
  if (c.corner) w.Box("WallZ", {0, 1, 1.5f}, {5, 1.5f, 0.5f});
  UnitParts u(w.Unit({.position = {0.48f, 0.5f, 0.47f}, .kind = UnitKind::MoverOnly}));
  u.body->SetVelocity(c.velocity);
  w.CorrectOnly(*u.mover);
  ExpectVec(u.body->Velocity(), c.expected, 0.01f);
  w.PhysicsStepOnly();
  // Never further than touching the wall.
  EXPECT_LE(u.body->Position().x, 0.5f + kTol);
  if (c.corner) {
    EXPECT_LE(u.body->Position().z, 0.5f + kTol);
  }
}

const float kDiagonal = 3.5f * std::cos(glm::radians(45.0f));

INSTANTIATE_TEST_SUITE_P(
    Walls, MoverWallTest,
    ::testing::Values(WallCase{"HeadOn", false, false, {3.5f, 0, 0}, {0, 0, 0}},
                      WallCase{"At45Degrees", false, false, {kDiagonal, 0, kDiagonal}, {0, 0, kDiagonal}},
                      WallCase{"AtRest", false, false, {0, 0, 0}, {0, 0, 0}},
                      WallCase{"GroundedIntoACorner", true, false, {kDiagonal, 0, kDiagonal}, {0, 0, 0}},
                      WallCase{"AirborneIntoACorner", true, true, {kDiagonal, -1, kDiagonal}, {0, -1, 0}}),
    [](const ::testing::TestParamInfo<WallCase>& param) { return std::string(param.param.name); });

// A surface tilted 82 degrees is a wall at the default slope limit. Standing
// against it (within 0.01, measured downwards), the unit is pressed against
// the wall for this step, and ground is searched further down the wall's
// slope. (At 82 degrees that gap still leaves the sphere more than the
// world's 0.001 contact tolerance off the surface, so the slide cast along
// it does not report the wall itself.)
TEST(MoverSteepSlope, StandingOnAWallLooksForGroundDownItsSlope) {
  struct Case {
    const char* name;
    bool floorBelow;
  };
  for (const Case& c : {Case{"no floor", false}, Case{"floor 0.05 below", true}}) {
    SCOPED_TRACE(c.name);
    SteeringWorld w;
    const float tilt = glm::radians(82.0f);
    const glm::vec3 n{std::sin(tilt), std::cos(tilt), 0};
    w.Box("Steep", -n * 0.5f, {0.5f, 0.5f, 5}, {0, 0, -82});
    const glm::vec3 centre = n * 0.5012f;
    if (c.floorBelow) w.Box("Floor", {0, centre.y - 0.55f - 0.5f, 0}, {10, 0.5f, 10});
    UnitParts u(w.Unit({.position = centre, .kind = UnitKind::MoverOnly}));
    engine::RaycastHit hit;
    ASSERT_TRUE(u.mover->SphereCast({0, -1, 0}, hit, 0.1f, -5, glm::vec3(0)));
    ASSERT_LE(hit.distance, 0.01f);
    u.body->SetVelocity({-1, 0, 0});  // pressing into the wall
    w.CorrectOnly(*u.mover);
    EXPECT_EQ(u.body->useGravity, !c.floorBelow);
    ExpectVec(u.mover->wallNormal, n);
    // Whatever is left of the velocity does not push into the wall.
    EXPECT_GE(glm::dot(u.body->Velocity(), n), -kTol);
  }
}

TEST(MoverSlopeLimit, EightyDegreesIsWalkableAndAHairMoreIsAWall) {
  game::MovementAIRigidbodyCustom mover;
  auto tilted = [](float degrees) {
    return glm::vec3(std::sin(glm::radians(degrees)), std::cos(glm::radians(degrees)), 0);
  };
  EXPECT_FALSE(mover.IsWall(tilted(80)));
  EXPECT_TRUE(mover.IsWall(tilted(80.01f)));
  EXPECT_FALSE(mover.IsWall({0, 1, 0}));
  EXPECT_TRUE(game::MovementAIRigidbodyCustom::IsMovingInto({1, 0, 0}, {-1, 0, 0}));
  EXPECT_FALSE(game::MovementAIRigidbodyCustom::IsMovingInto({1, 0, 0}, {0, 0, 1}));  // 90 is not into
  EXPECT_FALSE(game::MovementAIRigidbodyCustom::IsMovingInto({0, 0, 0}, {-1, 0, 0}));
}

}  // namespace
}  // namespace steering_test
