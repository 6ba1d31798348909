#pragma once

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Template.h"
#include "engine/render/ParticleSystem.h"

namespace game {

class EnemyCapsule;

// One row of the pool's configuration.
struct ObjectPoolItem {
  std::shared_ptr<const engine::Template> objectToPool;
  int amountToPool = 0;
  bool shouldExpand = false;
  bool isParticleSystem = false;

  static void Reflect(engine::FieldBuilder<ObjectPoolItem>& f) {
    f.Field("objectToPool", &ObjectPoolItem::objectToPool)
        .Field("amountToPool", &ObjectPoolItem::amountToPool)
        .Field("shouldExpand", &ObjectPoolItem::shouldExpand)
        .Field("isParticleSystem", &ObjectPoolItem::isParticleSystem);
  }
};

// The scene's pool of reusable objects, filled on its first frame. A plain
// copy is free while inactive, a particle copy while its effect is not alive;
// copies are found by tag and given back by deactivating them.
class ObjectPooler : public engine::Component {
 public:
  static ObjectPooler* SharedInstance;

  std::vector<ObjectPoolItem> itemsToPool;
  std::vector<engine::Handle<engine::GameObject>> pooledObjects;
  std::vector<engine::Handle<engine::render::ParticleSystem>> pooledParticles;
  // The enemy map: every plain copy that carries an enemy component, with
  // that component, in the order the copies were made. Filled as the pool
  // makes copies (growth included), so the enemy service sees every pooled
  // enemy.
  struct EnemyEntry {
    engine::Handle<engine::GameObject> object;
    engine::Handle<EnemyCapsule> enemy;
  };
  std::vector<EnemyEntry> enemies;
  // The enemy component of a copy, or none: set once at start-up by the
  // rescue mode's registration, so the pool fills the enemy map without
  // knowing the enemy types. While unset the map stays empty.
  static engine::Handle<EnemyCapsule> (*EnemyOf)(engine::GameObject& copy);

  static void Reflect(engine::FieldBuilder<ObjectPooler>& f) { f.Field("itemsToPool", &ObjectPooler::itemsToPool); }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  engine::GameObject* GetPooledObject(const std::string& tag);
  engine::render::ParticleSystem* GetPooledParticle(const std::string& tag);
  void MakeObjectInactive(const std::string& tag);
  void MakeObjectsInactive(const std::set<std::string>& tags);
  bool IsActiveObjectAvailable(const std::string& tag) const;
  bool IsActiveObjectsAvailable(const std::set<std::string>& tags) const;

 private:
  engine::GameObject* MakeCopy(const ObjectPoolItem& row);
  engine::render::ParticleSystem* MakeParticleCopy(const ObjectPoolItem& row);
  bool MakesEnemies(const engine::Template& prototype, engine::GameObject& copy);

  // Per template copied: whether its copies carry an enemy component. Every
  // copy of a template has the components of the template, so the first
  // copy answers for all; the pool makes thousands of leaves.
  std::vector<std::pair<const engine::Template*, bool>> enemyTemplates_;
};

}  // namespace game
