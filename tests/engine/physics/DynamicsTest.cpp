// Rigid bodies: falling and resting, gravity, moves, forces, explosions, sleep.

#include <gtest/gtest.h>

#include "tests/engine/physics/PhysicsScene.h"

namespace physics_test {
namespace {

// Tolerance for results that follow from plain arithmetic over a step or two; checks that depend
// on how the solver settles a contact use wider limits of their own.
constexpr float kTol = 1e-4f;

// Steps until the pair's first event and stops there, because the contact points of the landing
// are read from that step's events before another step replaces them. Under a gravity of 9.81 the
// 2.5 units from centre height 3 to 0.5 take about 0.71 s, or 36 steps, so 150 is ample.
TEST(Dynamics, BallDroppedOnFloorComesToRestWithOneCollisionEnter) {
  PhysicsScene scene;
  const BodyId floor = scene.Floor();
  const BodyId ball = scene.Ball({0, 3, 0});
  // Recording starts here, before the fall, so the landing step found by the loop is part of the
  // history searched below.
  scene.Watch(floor, ball);
  int steps = 0;
  for (; steps < 150; ++steps) {
    scene.Step();
    if (!scene.EventsOf(floor, ball).empty()) break;
  }
  // A loop that ran out leaves steps at 150; stopping here keeps the code below from indexing an
  // empty list.
  ASSERT_LT(steps, 150);
  const std::vector<ContactEvent> first = scene.EventsOf(floor, ball);
  // One event for the pair, however many contact points it carries.
  ASSERT_EQ(first.size(), 1u);
  ASSERT_GT(first[0].pointCount, 0);
  // The floor is body a; normals point from b (the ball) toward it.
  EXPECT_NEAR(first[0].points[0].normal.y, -1.0f, 1e-3f);
  // Negative separation is overlap. With the floor's surface at y = 0 and a separation of -0.02,
  // the ball's lowest point is at -0.02 and the contact position at -0.01.
  EXPECT_LT(first[0].points[0].separation, 0.0f);
  // Midway between the floor's surface and the sunk ball's.
  EXPECT_NEAR(first[0].points[0].position.y, first[0].points[0].separation / 2, 1e-3f);

  scene.Steps(150);
  const std::string history = scene.History(floor, ball);
  // Equal first and last positions mean the word occurs once. A bounce that broke the contact
  // would add a CExit and a second CEnter.
  EXPECT_EQ(history.find("CEnter"), history.rfind("CEnter")) << history;
  EXPECT_EQ(history.find("CExit"), std::string::npos) << history;
  EXPECT_NEAR(scene.world.GetPose(ball).position.y, 0.5f, 0.02f);
  EXPECT_LT(glm::length(scene.world.Velocity(ball)), 0.05f);
}

TEST(Dynamics, GravityOffKeepsABodyFloatingUntilTurnedBackOn) {
  PhysicsScene scene;
  scene.Floor();
  const BodyId ball = scene.Ball({0, 3, 0});
  scene.world.SetUseGravity(ball, false);
  EXPECT_FALSE(scene.world.UsesGravity(ball));
  scene.Steps(150);  // three seconds: long enough for the body to fall asleep
  // Exact equality is fair here: with no gravity and no velocity, nothing is ever added to the
  // position.
  EXPECT_EQ(scene.world.GetPose(ball).position, glm::vec3(0, 3, 0));

  // The switch has to wake the body as well as set the flag, or a sleeping ball would hang at 3.
  // Ten steps under 9.81 drop it by about 0.2, to roughly 2.8.
  scene.world.SetUseGravity(ball, true);
  scene.Steps(10);
  EXPECT_LT(scene.world.GetPose(ball).position.y, 2.9f);
}

TEST(Dynamics, WorldGravityReachesSleepingBodies) {
  PhysicsScene scene;
  scene.Floor();
  const BodyId ball = scene.Ball({0, 0.5f, 0});
  // Four seconds at rest on the floor, so the ball is asleep when gravity changes.
  scene.Steps(200);
  scene.world.SetGravity({0, 9.81f, 0});
  // Half a second of upward pull lifts the ball by about 1.2, from 0.5 to about 1.7; a body left
  // asleep would still read 0.5.
  scene.Steps(25);
  EXPECT_GT(scene.world.GetPose(ball).position.y, 1.0f);
}

TEST(Dynamics, KinematicMovePositionTravelsDuringTheStepAndPushes) {
  PhysicsScene scene;
  scene.world.SetGravity({0, 0, 0});
  const BodyId pusher = scene.Add(BodyKind::Kinematic, ShapeDesc::Box({0.5f, 0.5f, 0.5f}), {0, 0, 0});
  const BodyId ball = scene.Ball({1.2f, 0, 0});
  // The pusher's face goes from x = 0.5 to 0.7, just where the ball's near side is. The speed is
  // the distance over one step: 0.2 / 0.02 = 10.
  scene.world.MovePosition(pusher, {0.2f, 0, 0});
  EXPECT_EQ(scene.world.GetPose(pusher).position, glm::vec3(0));  // not before the step
  scene.Step();
  EXPECT_NEAR(scene.world.GetPose(pusher).position.x, 0.2f, kTol);
  EXPECT_NEAR(scene.world.Velocity(pusher).x, 10.0f, 1e-2f);

  // Without a new request it stays put, with no velocity.
  scene.Step();
  EXPECT_NEAR(scene.world.GetPose(pusher).position.x, 0.2f, kTol);
  EXPECT_NEAR(glm::length(scene.world.Velocity(pusher)), 0.0f, 1e-3f);

  // A request lasts for one step, so each round asks again from the pose just reached. Moves of
  // 0.05 a step make the pusher travel at 2.5 units/s, and contact has to hand part of that to the
  // ball.
  for (int i = 0; i < 10; ++i) {
    scene.world.MovePosition(pusher, scene.world.GetPose(pusher).position + glm::vec3(0.05f, 0, 0));
    scene.Step();
  }
  EXPECT_GT(scene.world.Velocity(ball).x, 0.5f);
}

TEST(Dynamics, MoveRotationTurnsAKinematicBodyAboutItsOrigin) {
  PhysicsScene scene;
  // The box's centre sits 1 unit along x from the body's origin, so turning about the origin and
  // turning about the box's own centre give different bounds.
  const BodyId door = scene.Add(BodyKind::Kinematic, ShapeDesc::Box({1, 1, 0.1f}, {1, 0, 0}), {2, 0, 0});
  scene.world.MoveRotation(door, Euler(0, 90, 0));
  scene.Step();
  const Pose pose = scene.world.GetPose(door);
  EXPECT_NEAR(glm::distance(pose.position, glm::vec3(2, 0, 0)), 0.0f, kTol);
  // A quaternion and its negative are the same rotation, hence the absolute value of the dot
  // product.
  EXPECT_NEAR(glm::abs(glm::dot(pose.rotation, Euler(0, 90, 0))), 1.0f, kTol);
  // The collider's centre swung round the origin.
  const Aabb bounds = scene.world.WorldBounds(door);
  // A quarter turn about y takes +x to -z, so the box's centre goes from (3, 0, 0) to (2, 0, -1).
  EXPECT_NEAR(0.5f * (bounds.min.z + bounds.max.z), -1.0f, 1e-3f);
  // A quarter turn in 0.02 s is about 78.5 rad/s, which is why the tolerance is as wide as 0.5.
  EXPECT_NEAR(scene.world.AngularVelocity(door).y, glm::radians(90.0f) / kDt, 0.5f);
}

// For a dynamic body the request is a jump before integration, not a travel during the step: the
// ball is put at 5 and then moves 1 * 0.02, ending at 5.02. Deriving a velocity from the jump, as
// for a kinematic body, would give 250.
TEST(Dynamics, DynamicMovePositionPlacesAtStepStartAndKeepsVelocity) {
  PhysicsScene scene;
  scene.world.SetGravity({0, 0, 0});
  const BodyId ball = scene.Ball({0, 0, 0});
  scene.world.SetVelocity(ball, {1, 0, 0});
  scene.world.MovePosition(ball, {5, 0, 0});
  scene.Step();
  EXPECT_NEAR(scene.world.GetPose(ball).position.x, 5.0f + 1.0f * kDt, kTol);
  EXPECT_NEAR(scene.world.Velocity(ball).x, 1.0f, kTol);
}

struct ForceCase {
  ForceMode mode;
  bool instant;      // seen before the step
  float expectedDv;  // for 10 units on a 2 kg body over one step
};

class Forces : public ::testing::TestWithParam<ForceCase> {};

// Reads the velocity before a step, after one and after two, which separates modes that act at
// once from those held until the step, and shows that neither kind is applied twice.
TEST_P(Forces, ModeScalesByMassAndStep) {
  const ForceCase& c = GetParam();
  PhysicsScene scene;
  scene.world.SetGravity({0, 0, 0});
  const BodyId ball = scene.Ball({0, 0, 0});
  // The mass has to be set before the force, since an impulse is divided by it during the AddForce
  // call itself.
  scene.world.SetMass(ball, 2.0f);
  scene.world.AddForce(ball, {10, 0, 0}, c.mode);
  EXPECT_NEAR(scene.world.Velocity(ball).x, c.instant ? c.expectedDv : 0.0f, kTol);
  scene.Step();
  EXPECT_NEAR(scene.world.Velocity(ball).x, c.expectedDv, kTol);
  // If the stored force were not cleared, the Force case would read 0.2 here instead of 0.1.
  scene.Step();  // continuous forces last one step
  EXPECT_NEAR(scene.world.Velocity(ball).x, c.expectedDv, kTol);
}

INSTANTIATE_TEST_SUITE_P(Modes, Forces,
                         ::testing::Values(ForceCase{ForceMode::Force, false, 10.0f / 2 * kDt},
                                           ForceCase{ForceMode::Acceleration, false, 10.0f * kDt},
                                           ForceCase{ForceMode::Impulse, true, 10.0f / 2},
                                           ForceCase{ForceMode::VelocityChange, true, 10.0f}));

TEST(Dynamics, ImpulseWakesASleepingBody) {
  PhysicsScene scene;
  scene.Floor();
  const BodyId ball = scene.Ball({0, 0.5f, 0});
  scene.Steps(200);
  // At mass 1 this gives 5 units/s upward, so five steps raise the ball by about 0.44 even with
  // gravity pulling back.
  scene.world.AddForce(ball, {0, 5, 0}, ForceMode::Impulse);
  scene.Steps(5);
  EXPECT_GT(scene.world.GetPose(ball).position.y, 0.8f);
}

TEST(Dynamics, ImpulseAtAnOffsetPointSpinsTheBody) {
  PhysicsScene scene;
  scene.world.SetGravity({0, 0, 0});
  const BodyId ball = scene.Ball({0, 0, 0});
  scene.world.AddForceAtPosition(ball, {0, 0, 1}, {0.5f, 0, 0}, ForceMode::Impulse);
  EXPECT_NEAR(scene.world.Velocity(ball).z, 1.0f, kTol);
  // r x J = (0.5,0,0) x (0,0,1) = (0,-0.5,0); I = 2/5 m r^2 = 0.1.
  EXPECT_NEAR(scene.world.AngularVelocity(ball).y, -5.0f, 1e-3f);
}

TEST(Dynamics, FrozenRotationAxesDoNotSpin) {
  PhysicsScene scene;
  scene.world.SetGravity({0, 0, 0});
  BodyDesc d;
  d.kind = BodyKind::Dynamic;
  d.shape = ShapeDesc::Capsule(0.5f, 2.0f);
  d.freezeRotationX = d.freezeRotationZ = true;
  const BodyId enemy = scene.world.Create(d);
  // With the capsule centred at the origin, r x J = (0.5,1,0) x (1,0,1) = (1,-0.5,-1). All three
  // axes get a torque, so the zeros on x and z below come from the freeze and not from the choice
  // of force.
  scene.world.AddForceAtPosition(enemy, {1, 0, 1}, {0.5f, 1, 0}, ForceMode::Impulse);
  const glm::vec3 w = scene.world.AngularVelocity(enemy);
  EXPECT_EQ(w.x, 0.0f);
  EXPECT_EQ(w.z, 0.0f);
  EXPECT_NE(w.y, 0.0f);
}

// --- Explosions ---------------------------------------------------------------------------

struct ExplosionCase {
  const char* name;
  // Distance at which the blast has faded to nothing; zero turns the falloff off.
  float radius;
  // How far the blast centre is lowered when the direction is worked out.
  float upwards;
  // Change of velocity, so the impulse is already divided by the ball's 2 kg.
  glm::vec3 expectedDv;
};

class Explosions : public ::testing::TestWithParam<ExplosionCase> {};

// A 2 kg ball of radius 0.5 at x = 3; the blast of 10 at the origin reaches
// its nearest point (2.5, 0, 0).
TEST_P(Explosions, ImpulseFallsOffWithDistanceToTheNearestPoint) {
  const ExplosionCase& c = GetParam();
  PhysicsScene scene;
  scene.world.SetGravity({0, 0, 0});
  const BodyId ball = scene.Ball({3, 0, 0});
  scene.world.SetMass(ball, 2.0f);
  scene.world.AddExplosionForce(ball, 10.0f, {0, 0, 0}, c.radius, c.upwards, ForceMode::Impulse);
  const glm::vec3 v = scene.world.Velocity(ball);
  EXPECT_NEAR(v.x, c.expectedDv.x, 1e-4f);
  EXPECT_NEAR(v.y, c.expectedDv.y, 1e-4f);
  EXPECT_NEAR(v.z, c.expectedDv.z, 1e-4f);
}

// Falloff reads the real centre: 10 * (1 - 2.5/5) = 5 whatever the upward
// tilt, which only turns the direction (from (0,-1,0) toward (2.5,0,0)).
const glm::vec3 kTilted = glm::normalize(glm::vec3(2.5f, 1, 0)) * 2.5f;

// The distance to the nearest point is 2.5. At radius 2.5 the falloff is 1 - 2.5/2.5 = 0; at
// radius 5 it is 0.5, so 10 * 0.5 / 2 = 2.5; at radius 0 the full 10 / 2 = 5 arrives.
INSTANTIATE_TEST_SUITE_P(
    Cases, Explosions,
    ::testing::Values(ExplosionCase{"OutsideRadius", 2.0f, 0, {0, 0, 0}},
                      ExplosionCase{"AtTheRadiusEdge", 2.5f, 0, {0, 0, 0}},
                      ExplosionCase{"RadiusZeroIsFullStrength", 0.0f, 0, {5, 0, 0}},
                      ExplosionCase{"HalfWay", 5.0f, 0, {2.5f, 0, 0}},
                      ExplosionCase{"UpwardsTiltKeepsFalloff", 5.0f, 1.0f, kTilted}),
    [](const auto& param) { return std::string(param.param.name); });

// When the blast centre lies inside the shape, the nearest point is that centre itself and gives
// no direction, so both distance and direction come from the centre of mass.
TEST(Explosion, CentreInsideTheBodyPushesFromTheCentreOfMass) {
  PhysicsScene scene;
  scene.world.SetGravity({0, 0, 0});
  const BodyId box = scene.Add(BodyKind::Dynamic, ShapeDesc::Box({1, 1, 1}), {0, 0, 0});
  scene.world.AddExplosionForce(box, 4.0f, {-0.5f, 0, 0}, 2.0f, 0, ForceMode::VelocityChange);
  // d = 0.5 from the centre of mass: 4 * (1 - 0.25) = 3, along +x, no spin.
  EXPECT_NEAR(scene.world.Velocity(box).x, 3.0f, 1e-4f);
  EXPECT_NEAR(glm::length(scene.world.AngularVelocity(box)), 0.0f, 1e-5f);
}

TEST(Explosion, KinematicAndDisabledBodiesAreNotMoved) {
  PhysicsScene scene;
  scene.world.SetGravity({0, 0, 0});
  const BodyId waiting = scene.Add(BodyKind::Kinematic, ShapeDesc::Capsule(0.5f, 2), {1, 0, 0});
  const BodyId off = scene.Ball({-1, 0, 0});
  scene.world.SetEnabled(off, false);
  scene.world.AddExplosionForce(waiting, 100, {0, 0, 0}, 5, 0, ForceMode::Impulse);
  scene.world.AddExplosionForce(off, 100, {0, 0, 0}, 5, 0, ForceMode::Impulse);
  // A step is run so that a force merely stored for later would show up too.
  scene.Step();
  EXPECT_EQ(scene.world.GetPose(waiting).position, glm::vec3(1, 0, 0));
  EXPECT_EQ(scene.world.Velocity(off), glm::vec3(0));

  // Started (dynamic), the same enemy flies.
  scene.world.SetKinematic(waiting, false);
  scene.world.AddExplosionForce(waiting, 100, {0, 0, 0}, 5, 0, ForceMode::Impulse);
  EXPECT_GT(scene.world.Velocity(waiting).x, 1.0f);
}

}  // namespace
}  // namespace physics_test
