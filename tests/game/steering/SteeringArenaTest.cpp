// The steering arena scene (assets/scenes/SteeringArena.json, written by
// tools/steering/make_arena.py): three dozen enemies chase a target walking
// laps among walls. A minute of game time headless, and nobody leaves the
// ground or gets into (let alone through) a wall.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/RegisterRender.h"
#include "game/steering/PursueAndWallAvoidUnitCustom.h"
#include "game/steering/RegisterSteering.h"

namespace steering_test {
namespace {

struct Rect {
  glm::vec2 min, max;
  const engine::GameObject* wall;
};

// How far a point is outside a wall's footprint (0 inside).
float DistanceOutside(const Rect& r, glm::vec2 p) {
  const glm::vec2 d = glm::max(glm::max(r.min - p, p - r.max), glm::vec2(0));
  return glm::length(d);
}

TEST(SteeringArena, AMinuteOfPursuitKeepsEveryEnemyOnTheGroundAndOutOfTheWalls) {
  static const bool registered = [] {
    engine::RegisterPhysicsComponents();
    engine::render::RegisterRenderComponents();
    game::RegisterSteeringComponents();
    return true;
  }();
  (void)registered;
  const char* assets = std::getenv("LEAFGAME_ASSETS");
  ASSERT_NE(assets, nullptr) << "LEAFGAME_ASSETS must name the assets folder (CTest sets it)";
  ASSERT_TRUE(engine::Assets::Get().SetRoot(assets));
  engine::Time::ResetForNewRun();
  engine::Random::InitState(3);
  engine::Engine engine;
  engine::InstallPhysics(engine);
  ASSERT_TRUE(engine.LoadScene("SteeringArena"));
  engine::Scene& scene = engine.ActiveScene();

  std::vector<game::PursueAndWallAvoidUnitCustom*> enemies;
  scene.FindObjectsOfType(enemies);
  ASSERT_GE(enemies.size(), 24u);
  std::vector<Rect> walls;
  std::vector<engine::BoxCollider*> boxes;
  scene.FindObjectsOfType(boxes);
  for (engine::BoxCollider* b : boxes) {
    if (!b->gameObject().CompareTag("Wall")) continue;
    const glm::vec3 c = b->transform().Position();
    const glm::vec3 h = b->size * 0.5f;
    walls.push_back({{c.x - h.x, c.z - h.z}, {c.x + h.x, c.z + h.z}, &b->gameObject()});
  }
  ASSERT_GE(walls.size(), 4u);
  engine::GameObject* target = scene.FindWithTag("Player");
  ASSERT_NE(target, nullptr);
  const glm::vec3 targetStart = target->transform().Position();

  constexpr float kRadius = 0.5f;
  float closestToTarget = 1e9f;
  for (int step = 0; step < 3000; ++step) {
    engine.Tick(0.02f);
    for (auto* enemy : enemies) {
      const glm::vec3 p = enemy->GetComponent<engine::Rigidbody>()->Position();
      ASSERT_NEAR(p.y, 0.5f, 0.15f) << enemy->gameObject().Name() << " left the ground at step " << step;
      for (const Rect& wall : walls)
        ASSERT_GE(DistanceOutside(wall, {p.x, p.z}), kRadius - 0.05f)
            << enemy->gameObject().Name() << " got into " << wall.wall->Name() << " at step " << step;
      closestToTarget = std::min(closestToTarget, glm::distance(p, target->transform().Position()));
    }
  }
  // The chase happened: the target walked away and the enemies reached it.
  EXPECT_GT(glm::distance(target->transform().Position(), targetStart), 1.0f);
  EXPECT_LT(closestToTarget, 1.5f);
}

}  // namespace
}  // namespace steering_test
