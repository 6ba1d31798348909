#pragma once

// A small headless world for steering tests: an engine with physics, static
// boxes for ground, walls and ramps, and steered units built in one call.
// Frames are 0.02 s, so every Tick runs exactly one physics step.

#include <functional>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "game/steering/MovementAIRigidbodyCustom.h"
#include "game/steering/SteeringBasicsCustom.h"

namespace steering_test {

inline constexpr float kStep = 0.02f;

// What a unit's object carries besides its body and mover.
enum class UnitKind { MoverOnly, Basics, Pursuer, PursueAndAvoid, PathFollower };

struct UnitSetup {
  glm::vec3 position{0, 0.5f, 0};
  UnitKind kind = UnitKind::Basics;
  float radius = 0.5f;
  float height = 1.0f;  // a capsule as tall as it is wide: the ground cast sphere is its own bottom
  bool sphere = false;  // a sphere collider instead of a capsule
  bool canFly = false;
  int layer = 10;       // "EnemiesRed"
};

class SteeringWorld {
 public:
  SteeringWorld();
  ~SteeringWorld();

  engine::Engine& engine() { return *engine_; }
  engine::Scene& scene() { return engine_->ActiveScene(); }
  engine::PhysicsSystem& physics() { return *scene().GetSystem<engine::PhysicsSystem>(); }

  // A static box by its centre and half extents, rotated by Euler degrees.
  engine::GameObject& Box(const std::string& name, const glm::vec3& centre, const glm::vec3& halfExtents,
                          const glm::vec3& eulerDegrees = glm::vec3(0));
  // A floor whose top is at height `top`, halfSize to each side of the origin.
  engine::GameObject& Floor(float halfSize, float top = 0);
  // A floor with four walls of the given height along its edges (inner faces
  // at +-halfSize).
  void WalledGround(float halfSize, float wallHeight = 2);

  // A steered unit; `extra` runs on the inactive object before it wakes.
  // The world steps once first (see the definition).
  engine::GameObject& Unit(const UnitSetup& setup, const std::function<void(engine::GameObject&)>& extra = {});
  // An object without a collider (layer 2 would do as well) for units to chase.
  engine::GameObject& Target(const glm::vec3& position);

  // Whole frames of the engine, one physics step each.
  void Steps(int n);
  // One physics step of a single mover, outside the frame loop: its
  // correction, then the world's step. For checking the correction alone.
  void CorrectOnly(game::MovementAIRigidbodyCustom& mover);
  void PhysicsStepOnly();
  // Runs f as if inside a physics step (the step's elapsed time is 0.02).
  template <class F>
  void InFixedStep(F&& f) {
    engine::Time::BeginFixedStep();
    f();
    engine::Time::EndFixedStep();
  }

 private:
  engine::ScopedEngineContext context_;  // before the engine: the world lives in it
  std::unique_ptr<engine::Engine> engine_;
};

// A recording double for the order of per-step calls: it calls `onStep`
// every physics step, before (order -5) or after (order 5) the steering
// units, and always before the movers (order 10).
template <int Order>
class StepProbe : public engine::Component {
 public:
  std::function<void()> onStep;
  void FixedUpdate() override {
    if (onStep) onStep();
  }
};
using BeforeSteering = StepProbe<-5>;
using AfterSteering = StepProbe<5>;

// The parts of a unit, looked up once.
struct UnitParts {
  explicit UnitParts(engine::GameObject& o)
      : object(&o),
        body(o.GetComponent<engine::Rigidbody>()),
        mover(o.GetComponent<game::MovementAIRigidbodyCustom>()),
        basics(o.GetComponent<game::SteeringBasicsCustom>()) {}
  engine::GameObject* object;
  engine::Rigidbody* body;
  game::MovementAIRigidbodyCustom* mover;
  game::SteeringBasicsCustom* basics;
};

}  // namespace steering_test
