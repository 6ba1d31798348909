// The rescue mode on its test scene (assets/scenes/RescueTest.json) with the
// enemy pool grown to 500:
//  - Rescue_PursuitFrame: 500 live enemies pursuing the walking ally group,
//    whose enemy check runs once a second; one frame of 0.02 s is exactly one
//    physics step (steering, movers, Bullet) plus the per-frame calls.
//  - Rescue_BlastFrame: the strike frame of a bomb blast over 100 of them,
//    which also sets off a chain of 20 explosive obstacles.
//  - Rescue_EnemiesWithinRadius: the enemy service's radius query over the
//    500 pooled enemies.
// Run a release build:  build/release/bench/leafgame_bench --benchmark_filter=Rescue

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/RegisterComponents.h"
#include "game/leaves/ObjectPooler.h"
#include "game/rescue/AllyManager.h"
#include "game/rescue/BombController.h"
#include "game/rescue/EnemiesManager.h"
#include "game/rescue/EnemyCapsule.h"
#include "game/rescue/ExplosiveObstacleController.h"
#include "game/rescue/ObstacleManager.h"
#include "game/steering/PursueAndWallAvoidUnitCustom.h"

namespace {

constexpr float kFrame = 0.02f;
constexpr int kEnemies = 500;

class RescueBench {
 public:
  RescueBench() {
    static const bool registered = [] {
      game::RegisterComponents();
      return true;
    }();
    (void)registered;
    engine::Assets::Get().SetRoot(LEAFGAME_ASSETS_DIR);
    engine::Random::InitState(42);
    engine_ = std::make_unique<engine::Engine>();
    game::InstallSystems(*engine_);
    ok_ = engine_->LoadScene("RescueTest");
    if (!ok_) return;
    // More red enemies before the pool fills on its first frame.
    scene().FindObjectOfType<game::ObjectPooler>()->itemsToPool[0].amountToPool = kEnemies;
    engine_->Tick(kFrame);
  }

  bool Ok() const { return ok_; }
  engine::Scene& scene() { return engine_->ActiveScene(); }
  void Frame() { engine_->Tick(kFrame); }

  // `count` red enemies in a block of rows of `inRow`, 1.5 apart, from `corner`.
  std::vector<game::EnemyCapsule*> Crowd(int count, int inRow, const glm::vec3& corner, bool walking) {
    std::vector<game::EnemyCapsule*> out;
    engine::GameObject* player = scene().FindWithTag("Player");
    for (int i = 0; i < count; ++i) {
      engine::GameObject* o = game::ObjectPooler::SharedInstance->GetPooledObject("EnemyRed");
      if (!o) break;
      const glm::vec3 at =
          corner + glm::vec3(1.5f * static_cast<float>(i / inRow), 0, 1.5f * static_cast<float>(i % inRow));
      o->transform().SetPositionAndRotation(at, glm::quat(1, 0, 0, 0));
      o->GetComponent<game::PursueAndWallAvoidUnitCustom>()->target = player;
      o->SetActive(true);
      auto* e = o->GetComponent<game::EnemyCapsule>();
      e->Revive(walking);
      out.push_back(e);
    }
    return out;
  }

  // A row of explosive obstacles, each 3 from the next (their reach is 3.5).
  game::ObstacleManager& BarrelRow(int count, const glm::vec3& first) {
    engine::GameObject& row = scene().CreateObject("BarrelRow");
    row.SetActive(false);
    auto* manager = row.AddComponent<game::ObstacleManager>();
    for (int i = 0; i < count; ++i) {
      engine::GameObject& b = scene().CreateObject("Barrel", &row.transform());
      b.transform().SetPosition(first + glm::vec3(3.0f * static_cast<float>(i), 0, 0));
      b.AddComponent<engine::Rigidbody>()->isKinematic = true;
      b.AddComponent<engine::BoxCollider>();
      auto* x = b.AddComponent<game::ExplosiveObstacleController>();
      x->explosionForce = 10;
      x->explosionRadius = 3.5f;
      x->explosionEffect = engine::Assets::Get().LoadTemplate("ExplosionEffect");
    }
    row.SetActive(true);
    return *manager;
  }

 private:
  engine::ScopedEngineContext context_;  // before the engine: the world lives in it
  std::unique_ptr<engine::Engine> engine_;
  bool ok_ = false;
};

void Rescue_PursuitFrame(benchmark::State& state) {
  RescueBench w;
  if (!w.Ok()) return state.SkipWithError("RescueTest scene missing");
  w.Crowd(kEnemies, 25, {-18, 0.5f, -5}, true);
  auto* allies = w.scene().FindObjectOfType<game::AllyManager>();
  allies->ResetPosition();
  allies->StartMovement();
  for (int i = 0; i < 50; ++i) w.Frame();  // settled on the ground, chasing
  for (auto _ : state) w.Frame();
  state.counters["enemies"] = kEnemies;
}
BENCHMARK(Rescue_PursuitFrame)->Unit(benchmark::kMillisecond);

void Rescue_BlastFrame(benchmark::State& state) {
  RescueBench w;
  if (!w.Ok()) return state.SkipWithError("RescueTest scene missing");
  auto* bomb = w.scene().FindObjectOfType<game::BombController>();
  bomb->delayBetweenStrikeEffects = 0;      // the strike comes in the next frame
  bomb->effectSphereCollider->radius = 10;  // over the whole crowd
  bomb->effectSphereCollider->Refresh();
  game::ObstacleManager& row = w.BarrelRow(20, {-20, 0.5f, 20});
  bomb->SetObstacleManager(&row);
  std::vector<game::EnemyCapsule*> crowd;
  for (auto _ : state) {
    state.PauseTiming();
    game::ObjectPooler::SharedInstance->MakeObjectInactive("EnemyRed");
    row.ResetPositions();
    // 100 standing enemies around the bomb, and the first barrels in reach.
    bomb->gameObject().SetActive(true);
    bomb->transform().SetPosition({-22, 0.5f, 20});
    crowd = w.Crowd(100, 10, {-29, 0.5f, 13}, false);
    w.Frame();
    bomb->Detonate();
    state.ResumeTiming();
    w.Frame();
  }
  // What the last strike did, to show the frame measured is the real one.
  int killed = 0;
  for (auto* e : crowd) killed += e->enemyDied ? 1 : 0;
  int barrels = 0;
  for (const auto& b : row.obstacleBaseControllers) barrels += b->gameObject().ActiveSelf() ? 0 : 1;
  state.counters["killed"] = killed;
  state.counters["barrels"] = barrels;
}
BENCHMARK(Rescue_BlastFrame)->Unit(benchmark::kMillisecond);

void Rescue_EnemiesWithinRadius(benchmark::State& state) {
  RescueBench w;
  if (!w.Ok()) return state.SkipWithError("RescueTest scene missing");
  w.Crowd(kEnemies, 25, {-18, 0.5f, -5}, false);
  w.Frame();
  const glm::vec3 centre{0, 0.5f, 10};
  size_t found = 0;
  for (auto _ : state) {
    std::vector<game::EnemyCapsule*> near = game::EnemiesManager::Instance->GetEnemiesWithinRadius(centre, 4);
    found = near.size();
    benchmark::DoNotOptimize(near.data());
  }
  state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(Rescue_EnemiesWithinRadius)->Unit(benchmark::kMicrosecond);

}  // namespace
