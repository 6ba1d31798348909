/*
 * Gives each rescue test a freshly loaded scene and small helpers to act on it. SetUp builds the
 * engine and loads the scene after assets, random seed and event recording are ready; TearDown
 * undoes this before the next test. All waiting goes through Frames, so game time moves only in
 * fixed steps. Enemies are drawn from the scene's object pool and, once placed, are held by a
 * small component that overrides their movers. The other accessors look their object up on each
 * call, so they keep no pointer from one scene to the next.
 */
#include "tests/game/rescue/RescueWorld.h"

#include <cstdlib>

#include "engine/core/Assets.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Random.h"
#include "engine/physics/Rigidbody.h"
#include "game/RegisterComponents.h"
#include "game/flow/GameController.h"
#include "game/leaves/ObjectPooler.h"
#include "game/rescue/AllyManager.h"
#include "game/rescue/BombController.h"
#include "game/rescue/EnemiesManager.h"
#include "game/rescue/EnemyCapsuleOrange.h"
#include "game/rescue/EnemyCapsuleRed.h"
#include "game/rescue/EnemyWaveSpawner.h"
#include "game/rescue/ExplosiveObstacleController.h"
#include "game/rescue/ObstacleController.h"
#include "game/rescue/ObstacleManager.h"
#include "game/steering/PursueAndWallAvoidUnitCustom.h"

namespace rescue_test {
namespace {
// Holds a body at a point every physics step, after the movers (order 10).
class KeepAt : public engine::Component {
 public:
  glm::vec3 at{0};
  void FixedUpdate() override {
    // Set again on every physics step, because a mover that ran earlier in the step has already
    // asked for its own position and the later request has to win.
    if (auto* rb = GetComponent<engine::Rigidbody>()) rb->MovePosition(at);
  }
};
}  // namespace

void RescueWorld::SetUp() {
  // A local static runs its initialiser once per process, so component types are registered for
  // the first test and not again for each later one.
  static const bool registered = [] {
    game::RegisterComponents();
    // Order 20 puts it after the movers at 10. With a lower order than theirs, the movers would
    // have the last word and placed enemies would drift.
    engine::ComponentRegistry::Register<KeepAt>(20);
    return true;
  }();
  (void)registered;
  const char* assets = std::getenv("LEAFGAME_ASSETS");
  // An empty variable counts as unset, and the path fixed at build time is used instead.
  if (!assets || !*assets) assets = LEAFGAME_TEST_ASSETS;
  ASSERT_TRUE(engine::Assets::Get().SetRoot(assets));
  // A fixed seed before the scene loads makes each test start from the same random sequence,
  // whichever tests ran before it.
  engine::Random::InitState(7);
  // Subscribed before the scene is loaded, so events raised while loading are recorded too.
  eventsHandler_ = game::GameController::OnGameEvent.Add([this](game::GameEvent e) { events.push_back(e); });
  engine = std::make_unique<engine::Engine>();
  game::InstallSystems(*engine);
  ASSERT_TRUE(engine->LoadScene("RescueTest"));
  Frames(1);  // the pool fills on its first frame
}

void RescueWorld::TearDown() {
  // The event is static and outlives the fixture, while the handler holds a pointer to it. Left in
  // place, it would write to a destroyed object in a later test.
  game::GameController::OnGameEvent.Remove(eventsHandler_);
  engine.reset();
}

void RescueWorld::Frames(int n) {
  for (int i = 0; i < n; ++i) engine->Tick(kFrame);
}

void RescueWorld::Seconds(float seconds) { Until(Now() + seconds); }

// The small tolerance keeps rounding in the summed 0.02 s steps from costing an extra frame when
// the time has in effect been reached.
void RescueWorld::Until(double time) {
  while (Now() < time - 1e-6) Frames(1);
}

game::EnemyCapsule& RescueWorld::Enemy(const std::string& tag, const glm::vec3& position, bool walking) {
  engine::GameObject* object = game::ObjectPooler::SharedInstance->GetPooledObject(tag);
  EXPECT_NE(object, nullptr) << "the pool ran out of " << tag;
  // Position and target are set while the object is still inactive, so it is never active at an
  // old place or without someone to pursue. Revive comes last and decides between walking and
  // standing.
  object->transform().SetPositionAndRotation(position, glm::quat(1, 0, 0, 0));
  object->GetComponent<game::PursueAndWallAvoidUnitCustom>()->target = scene().FindWithTag("Player");
  object->SetActive(true);
  game::EnemyCapsule* enemy = object->GetComponent<game::EnemyCapsule>();
  enemy->Revive(walking);
  return *enemy;
}

void RescueWorld::Place(game::EnemyCapsule& enemy, const glm::vec3& position) {
  // A second Place on the same enemy reuses the component and just moves its point.
  KeepAt* keep = enemy.GetComponent<KeepAt>();
  if (!keep) keep = enemy.gameObject().AddComponent<KeepAt>();
  keep->at = position;
  // The transform is written as well, so distance searches see the new place at once and not after
  // the next physics step.
  enemy.transform().SetPosition(position);
}

int RescueWorld::ActiveWithTag(const std::string& tag) const {
  int n = 0;
  for (const auto& h : game::ObjectPooler::SharedInstance->pooledObjects)
    if (h && h->ActiveInHierarchy() && h->CompareTag(tag)) ++n;
  return n;
}

namespace {
// Records a test failure when the scene has no such object, which names the cause before the
// reference is used.
template <class T>
T& Only(engine::Scene& scene) {
  T* t = scene.FindObjectOfType<T>();
  EXPECT_NE(t, nullptr);
  return *t;
}
}  // namespace

game::EnemiesManager& RescueWorld::enemies() { return *game::EnemiesManager::Instance; }
game::AllyManager& RescueWorld::allies() { return Only<game::AllyManager>(scene()); }
game::BombController& RescueWorld::bomb() {
  // Found while inactive too: a detonated bomb is deactivated.
  for (engine::GameObject* root : scene().RootsForIteration())
    if (root->Name() == "Bomb") return *root->GetComponent<game::BombController>();
  ADD_FAILURE() << "no bomb in the scene";
  return Only<game::BombController>(scene());
}
game::ObstacleManager& RescueWorld::obstacles() { return Only<game::ObstacleManager>(scene()); }
game::ObstacleController& RescueWorld::crate() {
  for (const auto& h : obstacles().obstacleBaseControllers)
    if (auto* c = dynamic_cast<game::ObstacleController*>(h.Get())) return *c;
  ADD_FAILURE() << "no plain obstacle in the scene";
  return Only<game::ObstacleController>(scene());
}
game::EnemyWaveSpawner& RescueWorld::waves() { return Only<game::EnemyWaveSpawner>(scene()); }

std::vector<game::ExplosiveObstacleController*> RescueWorld::barrels() {
  std::vector<game::ExplosiveObstacleController*> out;
  // Goes through the registry and not the active scene, so detonated barrels are still listed. An
  // entry that is a crate, or whose handle is empty, casts to null and is left out.
  for (const auto& h : obstacles().obstacleBaseControllers)
    if (auto* b = dynamic_cast<game::ExplosiveObstacleController*>(h.Get())) out.push_back(b);
  return out;
}

}  // namespace rescue_test
