/*
 * Builds copies of the configured templates up front and hands out idle ones by tag, making
 * another only when a matching row may expand. Plain objects and particle effects live in separate
 * lists with separate tests for being idle. Nothing is marked as taken on hand-out, so a caller
 * that asks twice without activating or playing the first result can get the same copy again.
 * EnemyOf must be set before Start for the copies made there to enter the enemy map.
 */
#include "game/leaves/ObjectPooler.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Scene.h"

namespace game {

ObjectPooler* ObjectPooler::SharedInstance = nullptr;
engine::Handle<EnemyCapsule> (*ObjectPooler::EnemyOf)(engine::GameObject&) = nullptr;

namespace {
int TagOf(const engine::Template& t) { return t.Root().TagIndex(); }
}  // namespace

void ObjectPooler::Awake() { SharedInstance = this; }

void ObjectPooler::OnDestroy() {
  if (SharedInstance == this) SharedInstance = nullptr;
}

// Copies are made asleep: a plain copy is built inactive, so its components
// wake on first use rather than waking and going to sleep again here.
engine::GameObject* ObjectPooler::MakeCopy(const ObjectPoolItem& row) {
  engine::GameObject* copy = scene().CloneDetached(row.objectToPool->Root());
  // Has to come before Attach, since a copy attached while active would wake at once.
  copy->SetActive(false);
  scene().Attach(*copy);
  pooledObjects.emplace_back(copy);
  // MakesEnemies remembers its answer per template, so once a template is known to have no enemy
  // its further copies are not searched.
  if (EnemyOf && MakesEnemies(*row.objectToPool, *copy))
    if (engine::Handle<EnemyCapsule> enemy = EnemyOf(*copy); enemy.Id() != engine::HandleId{})
      enemies.push_back({copy, enemy});
  return copy;
}

bool ObjectPooler::MakesEnemies(const engine::Template& prototype, engine::GameObject& copy) {
  // Templates are matched by address, so two rows that share one template also share the answer.
  for (const auto& [known, enemy] : enemyTemplates_)
    if (known == &prototype) return enemy;
  const bool enemy = EnemyOf(copy).Id() != engine::HandleId{};
  enemyTemplates_.emplace_back(&prototype, enemy);
  return enemy;
}

// Unlike a plain copy, an effect is not deactivated but stopped, because GetPooledParticle tells
// free effects by their no longer being alive.
engine::render::ParticleSystem* ObjectPooler::MakeParticleCopy(const ObjectPoolItem& row) {
  engine::GameObject* copy = scene().Instantiate(*row.objectToPool);
  auto* effect = copy->GetComponentInChildren<engine::render::ParticleSystem>(true);
  if (!effect) return nullptr;
  effect->Stop();
  pooledParticles.emplace_back(effect);
  return effect;
}

void ObjectPooler::Start() {
  enemies.clear();
  enemyTemplates_.clear();
  pooledObjects.clear();
  // Counts only the plain rows. The lower bound of zero keeps a negative amount from turning into
  // a huge size_t: amounts of 300, -5 and 20 reserve 320.
  size_t total = 0;
  for (const auto& row : itemsToPool)
    if (!row.isParticleSystem && row.objectToPool) total += static_cast<size_t>(std::max(row.amountToPool, 0));
  pooledObjects.reserve(total);
  for (const auto& row : itemsToPool)
    if (!row.isParticleSystem && row.objectToPool)
      for (int i = 0; i < row.amountToPool; ++i) MakeCopy(row);
  pooledParticles.clear();
  for (const auto& row : itemsToPool)
    if (row.isParticleSystem && row.objectToPool)
      for (int i = 0; i < row.amountToPool; ++i) MakeParticleCopy(row);
}

// Returns the first free copy in creation order, still inactive. The test is ActiveSelf, so a copy
// that is itself active under an inactive parent still counts as in use.
engine::GameObject* ObjectPooler::GetPooledObject(const std::string& tag) {
  int wanted = engine::ProjectSettings::TagIndex(tag);
  // A negative index ends the request here, before any row can expand for it.
  if (wanted < 0) return nullptr;
  for (auto& h : pooledObjects)
    if (engine::GameObject* o = h.Get(); o && !o->ActiveSelf() && o->TagIndex() == wanted) return o;
  for (const auto& row : itemsToPool)
    if (row.objectToPool && TagOf(*row.objectToPool) == wanted && row.shouldExpand) return MakeCopy(row);
  // Callers have to be ready for null: the matching copies are all in use and no row with this tag
  // may grow.
  return nullptr;
}

namespace {

// An effect is done once it and every effect under it are: a copy whose
// sparks still fly from a child effect is not free.
bool AliveWithChildren(const engine::render::ParticleSystem& effect) {
  // Asking the effect itself first avoids building the list of children while it still runs.
  if (effect.IsAlive()) return true;
  std::vector<engine::render::ParticleSystem*> effects;
  effect.gameObject().GetComponentsInChildren(effects, true);
  return std::ranges::any_of(effects, [](const engine::render::ParticleSystem* e) { return e->IsAlive(); });
}

}  // namespace

engine::render::ParticleSystem* ObjectPooler::GetPooledParticle(const std::string& tag) {
  int wanted = engine::ProjectSettings::TagIndex(tag);
  if (wanted < 0) return nullptr;
  // The tag is compared before the effects are walked, so the costlier test runs only for matching
  // copies.
  for (auto& h : pooledParticles)
    if (auto* p = h.Get(); p && p->gameObject().TagIndex() == wanted && !AliveWithChildren(*p)) return p;
  for (const auto& row : itemsToPool)
    if (row.objectToPool && TagOf(*row.objectToPool) == wanted && row.shouldExpand) return MakeParticleCopy(row);
  return nullptr;
}

// Gives back the plain copies with this tag that are active in the scene; pooled particles are not
// touched.
void ObjectPooler::MakeObjectInactive(const std::string& tag) {
  int wanted = engine::ProjectSettings::TagIndex(tag);
  for (auto& h : pooledObjects)
    if (engine::GameObject* o = h.Get(); o && o->ActiveInHierarchy() && o->TagIndex() == wanted) o->SetActive(false);
}

void ObjectPooler::MakeObjectsInactive(const std::set<std::string>& tags) {
  for (const auto& t : tags) MakeObjectInactive(t);
}

bool ObjectPooler::IsActiveObjectAvailable(const std::string& tag) const {
  int wanted = engine::ProjectSettings::TagIndex(tag);
  for (const auto& h : pooledObjects)
    if (engine::GameObject* o = h.Get(); o && o->ActiveInHierarchy() && o->TagIndex() == wanted) return true;
  return false;
}

// Stops at the first tag that has an active copy; an empty set gives false.
bool ObjectPooler::IsActiveObjectsAvailable(const std::set<std::string>& tags) const {
  for (const auto& t : tags)
    if (IsActiveObjectAvailable(t)) return true;
  return false;
}

}  // namespace game
