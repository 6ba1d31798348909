/*
 * Builds the world that the steering tests run in. The constructor registers the component types,
 * seeds the random generator and resets the scene, and the builder methods then fill that scene
 * with boxes, units and targets. Geometry belongs in the scene before the unit that must detect
 * it, because Unit steps the physics once before it makes its object. Steps advances whole engine
 * frames, while CorrectOnly and PhysicsStepOnly open and close a fixed step by hand and run just
 * one piece of work inside it.
 */
#include "tests/game/steering/SteeringWorld.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/steering/FollowPathCustom.h"
#include "game/steering/PursueAndWallAvoidUnitCustom.h"
#include "game/steering/PursueCustom.h"
#include "game/steering/PursueUnitCustom.h"
#include "game/steering/RegisterSteering.h"
#include "game/steering/WallAvoidanceCustom.h"
#include "game/steering/WallAvoidanceUnitCustom.h"

namespace steering_test {

SteeringWorld::SteeringWorld() {
  // A function-local static, so registration happens once per process however many worlds the
  // tests make. The orders -5 and 5 repeat the template arguments of the probes, which do not set
  // any order themselves.
  static const bool registered = [] {
    engine::RegisterPhysicsComponents();
    game::RegisterSteeringComponents();
    engine::ComponentType::Of<BeforeSteering>().executionOrder = -5;
    engine::ComponentType::Of<AfterSteering>().executionOrder = 5;
    return true;
  }();
  (void)registered;
  // Every world restarts the generator from the same seed, so a test's draws do not depend on
  // which tests ran before it.
  engine::Random::InitState(7);
  engine_ = std::make_unique<engine::Engine>();
  engine::InstallPhysics(*engine_);
  engine_->ResetScene("SteeringWorld");
}

SteeringWorld::~SteeringWorld() = default;

engine::GameObject& SteeringWorld::Box(const std::string& name, const glm::vec3& centre, const glm::vec3& halfExtents,
                                       const glm::vec3& eulerDegrees) {
  engine::GameObject& o = scene().CreateObject(name);
  // Built inactive: the collider's size is read when its body is made.
  o.SetActive(false);
  o.transform().SetPositionAndRotation(centre, engine::math::EulerDegrees(eulerDegrees));
  // The collider takes full edge lengths: a half extent of 0.5 becomes a size of 1.
  o.AddComponent<engine::BoxCollider>()->size = halfExtents * 2.0f;
  o.SetActive(true);
  return o;
}

engine::GameObject& SteeringWorld::Floor(float halfSize, float top) {
  // The box is 1 thick and hangs below its top: with top 0 the centre is at -0.5 and it spans -1
  // to 0.
  return Box("Floor", {0, top - 0.5f, 0}, {halfSize, 0.5f, halfSize});
}

void SteeringWorld::WalledGround(float halfSize, float wallHeight) {
  Floor(halfSize + 1);
  const float h = wallHeight / 2;
  // With halfSize 10 this wall is centred at 10.5 and spans x from 10 to 11. Its z range of -11 to
  // 11 overlaps the north and south walls, so the corners have no gap.
  Box("WallE", {halfSize + 0.5f, h, 0}, {0.5f, h, halfSize + 1});
  Box("WallW", {-halfSize - 0.5f, h, 0}, {0.5f, h, halfSize + 1});
  Box("WallN", {0, h, halfSize + 0.5f}, {halfSize + 1, h, 0.5f});
  Box("WallS", {0, h, -halfSize - 0.5f}, {halfSize + 1, h, 0.5f});
}

engine::GameObject& SteeringWorld::Unit(const UnitSetup& setup, const std::function<void(engine::GameObject&)>& extra) {
  // Queries do not see bodies made since the world's last step; one step
  // lets the unit's casts find the geometry built so far.
  PhysicsStepOnly();
  engine::GameObject& o = scene().CreateObject("Unit");
  o.SetActive(false);
  o.SetLayer(setup.layer);
  o.transform().SetPosition(setup.position);
  auto* body = o.AddComponent<engine::Rigidbody>();
  // With x and z frozen, physics can turn the unit only about the vertical axis, so it stays
  // upright.
  body->freezeRotationX = true;
  body->freezeRotationZ = true;
  if (setup.sphere) {
    o.AddComponent<engine::SphereCollider>()->radius = setup.radius;
  } else {
    auto* capsule = o.AddComponent<engine::CapsuleCollider>();
    capsule->radius = setup.radius;
    capsule->height = setup.height;
  }
  o.AddComponent<game::MovementAIRigidbodyCustom>()->canFly = setup.canFly;
  if (setup.kind != UnitKind::MoverOnly) o.AddComponent<game::SteeringBasicsCustom>();
  switch (setup.kind) {
    case UnitKind::Pursuer:
      o.AddComponent<game::PursueCustom>();
      o.AddComponent<game::PursueUnitCustom>();
      break;
    case UnitKind::PursueAndAvoid:
      o.AddComponent<game::PursueCustom>();
      o.AddComponent<game::WallAvoidanceCustom>();
      o.AddComponent<game::PursueAndWallAvoidUnitCustom>();
      break;
    case UnitKind::PathFollower:
      o.AddComponent<game::WallAvoidanceCustom>();
      o.AddComponent<game::FollowPathCustom>();
      o.AddComponent<game::WallAvoidanceUnitCustom>();
      break;
    default:
      break;
  }
  // The default extra is empty, and calling an empty std::function throws.
  if (extra) extra(o);
  o.SetActive(true);
  return o;
}

engine::GameObject& SteeringWorld::Target(const glm::vec3& position) {
  engine::GameObject& o = scene().CreateObject("Target");
  o.transform().SetPosition(position);
  return o;
}

void SteeringWorld::Steps(int n) {
  for (int i = 0; i < n; ++i) engine_->Tick(kStep);
}

void SteeringWorld::CorrectOnly(game::MovementAIRigidbodyCustom& mover) {
  engine::Time::BeginFixedStep();
  mover.FixedUpdate();
  engine::Time::EndFixedStep();
}

void SteeringWorld::PhysicsStepOnly() {
  engine::Time::BeginFixedStep();
  physics().FixedStep();
  engine::Time::EndFixedStep();
}

}  // namespace steering_test
