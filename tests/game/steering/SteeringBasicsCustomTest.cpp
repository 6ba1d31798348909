// The steering toolbox: integrating accelerations, arriving, and turning.

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "game/steering/SteeringBasicsCustom.h"
#include "game/steering/SteeringMath.h"
#include "tests/game/steering/SteeringWorld.h"

namespace steering_test {
namespace {

namespace sm = game::steering;

// Checks the steering toolbox on one unit, reading back either the acceleration a behaviour
// returns or the change made to the unit's body. Arrive and Interpose are judged by what they
// return, while Steer writes the velocity itself and is called inside a fixed step so that it has
// a step time to integrate over. Turns are only requested at first and show in the body's rotation
// once the physics step has run, so those tests step before reading the yaw.
void ExpectVec(const glm::vec3& actual, const glm::vec3& expected, float tol = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
}

class BasicsTest : public ::testing::Test {
 protected:
  // Lays no floor, so a test that needs ground adds its own. The returned parts refer to objects
  // living in the fixture's world, which outlasts the test body.
  UnitParts Make(bool canFly = false) {
    return UnitParts(world.Unit({.position = {0, 0.5f, 0}, .kind = UnitKind::Basics, .canFly = canFly}));
  }
  // Advances physics as well as reading, so each call uses up a step. The yaw comes back in
  // 0..360, which is why a turn to -90 is expected as 270.
  float YawAfterStep(const UnitParts& u) {
    world.PhysicsStepOnly();
    return sm::YawOf(u.body->Rotation());
  }

  SteeringWorld world;
};

TEST_F(BasicsTest, SteerIntegratesTheAccelerationAndOnlyEverShortensToTheCap) {
  UnitParts u = Make();
  struct Case {
    glm::vec3 velocity, acceleration, expected;
  };
  const Case cases[] = {
      {{3.5f, 0, 0}, {10, 0, 0}, {3.5f, 0, 0}},  // at the cap, pushed along: stays at the cap
      {{3.5f, 0, 0}, {0, 0, 0}, {3.5f, 0, 0}},
      {{1, 0, 0}, {0, 0, 10}, {1, 0, 0.2f}},
      {{0, 0, 0}, {0, 10, 0}, {0, 0.2f, 0}},  // vertical accelerations count too
      {{0, 0, 0}, {0, 0, 1000}, {0, 0, 3.5f}},
  };
  for (const Case& c : cases) {
    u.body->SetVelocity(c.velocity);
    // A step lasts 0.02 s, so 10 adds 0.2 to the speed, and 1000 would add 20 but is cut to 3.5.
    world.InFixedStep([&] { u.basics->Steer(c.acceleration); });
    ExpectVec(u.body->Velocity(), c.expected);
  }
}

TEST_F(BasicsTest, ArriveSlowsInsideTheSlowRadiusAndStopsInsideTheTargetRadius) {
  UnitParts u = Make();
  struct Case {
    float distance;
    float speed;         // of the unit, toward the target
    float acceleration;  // expected, along the offset
  };
  // The last two rows reach the limit of 10 from either side: (3.5 - 0) / 0.1 = 35 becomes 10, and
  // (1.75 - 3.5) / 0.1 = -17.5 becomes -10.
  const Case cases[] = {
      {0.5f, 1.7f, 0.5f},  // desired 1.75: (1.75 - 1.7) / 0.1
      {2, 3.4f, 1},        // desired 3.5, the full speed
      {2, 0, 10},          // capped at maxAcceleration
      {0.5f, 3.5f, -10},   // too fast: braking, capped too
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    u.body->SetVelocity({c.speed, 0, 0});
    ExpectVec(u.basics->Arrive({c.distance, 0.5f, 0}), {c.acceleration, 0, 0});
  }
  // Starts with some speed so that the stop is visible: inside the target radius Arrive also
  // zeroes the body's velocity, besides returning no acceleration.
  u.body->SetVelocity({1, 0, 0});
  ExpectVec(u.basics->Arrive({0.004f, 0.5f, 0}), {0, 0, 0});
  ExpectVec(u.body->Velocity(), {0, 0, 0});
}

TEST_F(BasicsTest, AWalkerArrivesIgnoringHeightAndAFlyerDoesNot) {
  UnitParts walker = Make();
  ExpectVec(walker.basics->Arrive({2, 10, 0}), {10, 0, 0});
  ExpectVec(walker.basics->Arrive({0.001f, 10, 0}), {0, 0, 0});  // inside the target radius despite the height

  SteeringWorld w;
  UnitParts flyer(w.Unit({.position = {0, 0, 0}, .kind = UnitKind::Basics, .canFly = true}));
  ExpectVec(flyer.basics->Arrive({0, 2, 0}), {0, 10, 0});
}

TEST_F(BasicsTest, LookAtDirectionTurnsAtOnceAndIgnoresAZeroDirection) {
  UnitParts u = Make();
  u.basics->LookAtDirection(glm::vec3(0, 0, 1));
  EXPECT_NEAR(YawAfterStep(u), 270, 1e-2f);  // yaw -90
  // A zero vector has no heading, so the previous yaw has to survive the call.
  u.basics->LookAtDirection(glm::vec3(0));
  EXPECT_NEAR(YawAfterStep(u), 270, 1e-2f);
  u.basics->LookAtDirection(glm::vec3(-1, 0, 0));
  EXPECT_NEAR(YawAfterStep(u), 180, 1e-2f);
  ExpectVec(u.mover->RotationAsVector(), {-1, 0, 0});
  u.body->SetVelocity({0, 0, -2});
  u.basics->LookWhereYoureGoing();
  EXPECT_NEAR(YawAfterStep(u), 90, 1e-2f);
}

// With turnSpeed 20 a step covers 0.4 of the remaining angle, the short way.
TEST_F(BasicsTest, AGradualTurnTakesTheShorterWayRound) {
  UnitParts u = Make();
  u.mover->MoveRotation(350);
  ASSERT_NEAR(YawAfterStep(u), 350, 1e-2f);
  // From 350 the short way to 10 is 20 degrees through 0, and 0.4 of that is 8, giving 358. The
  // long way would turn back by 136 instead.
  world.InFixedStep([&] { u.basics->LookAtDirection(10.0f); });
  EXPECT_NEAR(YawAfterStep(u), 358, 1e-2f);
  world.InFixedStep([&] { u.basics->LookAtDirection(sm::YawRotation(10)); });
  EXPECT_NEAR(YawAfterStep(u), 2.8f, 1e-2f);  // 358 + 0.4 * 12, past 0
}

TEST_F(BasicsTest, AnythingUpTo90DegreesAsideIsInFront) {
  UnitParts u = Make();  // faces +x
  struct Case {
    glm::vec3 target;
    bool inFront;
  };
  const Case cases[] = {
      {{5, 0.5f, 0}, true}, {{0, 0.5f, 5}, true}, {{0, 0.5f, -5}, true}, {{-5, 0.5f, 0}, false}, {{-5, 0.5f, 1}, false}};
  for (const Case& c : cases) EXPECT_EQ(u.basics->IsInFront(c.target), c.inFront) << c.target.x << ", " << c.target.z;
  // The second argument is a limit on the cosine of the angle to the target: 5 / sqrt(26) is about
  // 0.98 and passes, while 45 degrees aside gives about 0.71 and fails.
  EXPECT_TRUE(u.basics->IsFacing({5, 0.5f, 1}, 0.9f));
  EXPECT_FALSE(u.basics->IsFacing({5, 0.5f, 5}, 0.9f));
}

TEST_F(BasicsTest, InterposeArrivesBetweenWhereTwoMoversWillBe) {
  world.Floor(10);
  UnitParts u = Make();
  UnitParts left(world.Unit({.position = {-2, 0.5f, 4}, .kind = UnitKind::MoverOnly}));
  UnitParts right(world.Unit({.position = {2, 0.5f, 4}, .kind = UnitKind::MoverOnly}));
  u.body->SetVelocity({0, 0, 0});
  left.body->SetVelocity({1, 0, 0});
  right.body->SetVelocity({1, 0, 0});
  // Midway is (0, 0, 4); the unit needs |(0, -0.5, 4)| / 3.5 s to get there,
  // by when both have moved that far along +x.
  const float t = glm::length(glm::vec3(0, 0, 4) - u.object->transform().Position()) / 3.5f;
  // Walkers report positions without height, so the midpoint lies at y 0. The predicted point is
  // over 4 away, far enough for full speed, so the result is the limit of 10 along that direction.
  ExpectVec(u.basics->Interpose(*left.mover, *right.mover), glm::normalize(glm::vec3(t, 0, 4)) * 10.0f);
}

}  // namespace
}  // namespace steering_test
