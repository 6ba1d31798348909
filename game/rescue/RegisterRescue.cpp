/*
 * Makes the rescue component types and the two bomb meshes known to the engine's registries, and
 * gives the object pooler its way of finding the enemy on a pooled copy. It all happens in one
 * call.
 */
#include "game/rescue/RegisterRescue.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "game/leaves/ObjectPooler.h"
#include "game/rescue/AllyManager.h"
#include "game/rescue/BombCircleMesh.h"
#include "game/rescue/BombController.h"
#include "game/rescue/CameraShaker.h"
#include "game/rescue/EnemiesManager.h"
#include "game/rescue/EnemyCapsule.h"
#include "game/rescue/EnemyCapsuleOrange.h"
#include "game/rescue/EnemyCapsuleRed.h"
#include "game/rescue/EnemySpawner.h"
#include "game/rescue/EnemySpawnerSpot.h"
#include "game/rescue/EnemyWaveSpawner.h"
#include "game/rescue/ExplosiveObstacleController.h"
#include "game/rescue/ObstacleController.h"
#include "game/rescue/ObstacleManager.h"
#include "game/rescue/ParticleSystemAutoDestroy.h"
#include "game/rescue/StickmanBlue.h"

namespace game {

void RegisterRescueComponents() {
  using engine::ComponentRegistry;
  // The lookup needs the full EnemyCapsule type, which is included here, and the pooler receives
  // it as a callable. A copy without that component gives an empty handle.
  ObjectPooler::EnemyOf = [](engine::GameObject& copy) {
    return engine::Handle<EnemyCapsule>(copy.GetComponent<EnemyCapsule>());
  };
  ComponentRegistry::Register<EnemiesManager>();
  ComponentRegistry::Register<EnemyCapsuleRed>();
  ComponentRegistry::Register<EnemyCapsuleOrange>();
  ComponentRegistry::Register<ObstacleManager>();
  // ObstacleBaseController has pure virtual methods and cannot be created, so its concrete variant
  // is what gets registered.
  ComponentRegistry::Register<ObstacleController>();
  ComponentRegistry::Register<ExplosiveObstacleController>();
  ComponentRegistry::Register<EnemySpawner>();
  ComponentRegistry::Register<EnemySpawnerSpot>();
  ComponentRegistry::Register<EnemyWaveSpawner>();
  ComponentRegistry::Register<AllyManager>();
  ComponentRegistry::Register<StickmanBlue>();
  ComponentRegistry::Register<BombController>();
  ComponentRegistry::Register<CameraShaker>();
  ComponentRegistry::Register<ParticleSystemAutoDestroy>();
  // The bomb's ring and disc are meshes and not components, so they go to the mesh registry.
  engine::Mesh::Register(BombRingMesh());
  engine::Mesh::Register(BombDiscMesh());
}

}  // namespace game
