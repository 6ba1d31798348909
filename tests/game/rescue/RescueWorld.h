#pragma once

// The rescue test scene (assets/scenes/RescueTest.json, written by
// tools/rescue/make_rescue_scene.py), headless, in frames of 0.02 s so that
// every frame runs exactly one physics step. Speaks the rescue mode's verbs:
// put an enemy somewhere, standing or walking; run frames or seconds; hear
// the game events.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/flow/GameEvent.h"
#include "game/rescue/EnemyCapsule.h"

namespace game {
class AllyManager;
class BombController;
class EnemiesManager;
class EnemyWaveSpawner;
class ExplosiveObstacleController;
class ObstacleController;
class ObstacleManager;
}  // namespace game

namespace rescue_test {

inline constexpr float kFrame = 0.02f;

class RescueWorld : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  engine::Scene& scene() { return engine->ActiveScene(); }
  void Frames(int n);
  // Runs frames until `seconds` of game time have passed.
  void Seconds(float seconds);
  // Runs frames until game time reaches `time`.
  void Until(double time);
  double Now() const { return engine::Time::GameTime(); }
  // Runs frames until cond() holds, at most `limit` frames; false if it never did.
  template <class F>
  bool FramesUntil(F&& cond, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (cond()) return true;
      Frames(1);
    }
    return cond();
  }

  // A pooled enemy of the tag ("EnemyRed", "EnemyOrange") placed and revived
  // as a spawner does: walking after the allies, or standing as a kinematic
  // body.
  game::EnemyCapsule& Enemy(const std::string& tag, const glm::vec3& position, bool walking = false);
  // Moves a standing enemy there and keeps it there: its mover would hold a
  // kinematic body where its body was, whatever its transform says.
  static void Place(game::EnemyCapsule& enemy, const glm::vec3& position);
  int ActiveWithTag(const std::string& tag) const;

  game::EnemiesManager& enemies();
  game::AllyManager& allies();
  game::BombController& bomb();
  game::ObstacleManager& obstacles();
  game::ObstacleController& crate();
  game::EnemyWaveSpawner& waves();
  // The three explosive obstacles, west to east, each in reach of the next.
  std::vector<game::ExplosiveObstacleController*> barrels();

  engine::ScopedEngineContext context;  // before the engine: the world lives in it
  std::unique_ptr<engine::Engine> engine;
  // Every game event raised, in order.
  std::vector<game::GameEvent> events;

 private:
  int eventsHandler_ = 0;
};

}  // namespace rescue_test
