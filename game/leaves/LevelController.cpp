#include "game/leaves/LevelController.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "game/flow/GameController.h"
#include "game/flow/LevelManager.h"
#include "game/leaves/DoorController.h"
#include "game/leaves/LeavesSpawner.h"
#include "game/leaves/ObjectPooler.h"
#include "game/leaves/PlayerController.h"

namespace game {

// Defined beside the level controller so that the game flow needs no leaf
// level's type.
LevelController* LevelManager::CurrentLevelController() const { return currentLevelController.Get(); }

void LevelController::PublishTo(LevelManager& manager) {
  if (manager.currentLevelController) return;
  manager.currentLevelController = this;
  manager.currentLevelReset = this;
}

void LevelController::Reflect(engine::FieldBuilder<LevelController>& f) {
  f.Field("percentToPassTheArea", &LevelController::percentToPassTheArea)
      .Field("leavesSpawners", &LevelController::leavesSpawners)
      .Field("randomRipples", &LevelController::randomRipples)
      .Field("doorControllers", &LevelController::doorControllers);
}

namespace {
template <class F>
void ForEachLeaf(const std::vector<engine::Handle<LeavesSpawner>>& spawners, F&& f) {
  std::vector<engine::BoxCollider*> boxes;
  for (const auto& h : spawners) {
    LeavesSpawner* s = h.Get();
    if (!s) continue;
    boxes.clear();
    s->gameObject().GetComponentsInChildren(boxes);
    for (engine::BoxCollider* b : boxes)
      if (b->IsActiveAndEnabled()) f(b->gameObject());
  }
}

bool HasActiveBox(const engine::GameObject& o) {
  std::vector<engine::BoxCollider*> boxes;
  o.GetComponents(boxes);
  return std::ranges::any_of(boxes, [](const engine::BoxCollider* b) { return b->IsActiveAndEnabled(); });
}

}  // namespace

// Into laid_: the objects under the areas that may lie on the ground, without
// looking at their components yet. Leaves lie flat under their area, so the
// children are walked, and only a child with children of its own is searched
// whole. Whether a leaf is on is not asked here but after the layout: one
// that is off now and not laid again is still off then, and one laid again
// has a new world version either way; so the walk reads only the transforms.
void LevelController::CollectLaid() {
  std::vector<engine::BoxCollider*> boxes;
  for (const auto& h : leavesSpawners) {
    LeavesSpawner* s = h.Get();
    if (!s || !s->gameObject().ActiveInHierarchy()) continue;
    engine::GameObject& area = s->gameObject();
    laid_.push_back({&area, area.transform().WorldVersion()});
    for (engine::Transform* child : area.transform().Children()) {
      engine::GameObject& o = child->gameObject();
      if (child->ChildCount() == 0) {
        laid_.push_back({&o, child->WorldVersion()});
        continue;
      }
      boxes.clear();
      o.GetComponentsInChildren(boxes);
      for (engine::BoxCollider* b : boxes) laid_.push_back({&b->gameObject(), b->transform().WorldVersion()});
    }
  }
}

void LevelController::Start() {
  if (leavesSpawners.empty() || !leavesSpawners[0]) return;
  std::vector<engine::BoxCollider*> boxes;
  leavesSpawners[0]->gameObject().GetComponentsInChildren(boxes);
  amountToPassArea = percentToPassTheArea * static_cast<int>(boxes.size()) / 100;
}

void LevelController::OnLeavesCollectUpdate(int leavesCollected) {
  if (amountToPassArea < 1) return;
  int q = leavesCollected / amountToPassArea;
  if (q == 2)
    OpenArea3();
  else if (q == 1)
    OpenArea2();
  else if (q >= 3)
    LevelFinished();
}

void LevelController::Ripples(size_t index, bool enable) {
  if (index >= randomRipples.size()) return;
  if (RandomRipples* r = randomRipples[index].Get()) enable ? r->EnableRipples() : r->DisableRipples();
}

void LevelController::Door(size_t index, bool open) {
  if (index >= doorControllers.size()) return;
  if (DoorController* d = doorControllers[index].Get()) open ? d->OpenDoor() : d->CloseDoor();
}

void LevelController::OpenArea2() {
  PlayerController::Instance->ClampPosZ = Area2ClampZ;
  Door(0, true);
  Ripples(0, false);
  Ripples(1, true);
}

void LevelController::OpenArea3() {
  PlayerController::Instance->ClampPosZ = MaxClampZ;
  Door(1, true);
  Ripples(1, false);
  Ripples(2, true);
}

void LevelController::CloseArea2() {
  PlayerController::Instance->ClampPosZ = Area1ClampZ;
  Door(0, false);
}

void LevelController::CloseArea3() {
  PlayerController::Instance->ClampPosZ = Area2ClampZ;
  Door(1, false);
}

void LevelController::LevelFinished() {
  ForEachLeaf(leavesSpawners, [](engine::GameObject& leaf) {
    leaf.transform().SetParent(nullptr, true);
    leaf.SetActive(false);
  });
  Ripples(2, false);
  GameController::OnGameEvent.Invoke(GameEvent::LevelCompleted);
}

// The leaves on the ground are not switched off first: one laid again stays
// on and only moves. The physics world takes the new places as the spawners
// hand them over, each laid leaf joining it afresh as if switched off and on,
// so the next step has nothing to catch up on. The leaves not laid again go
// back to the pool afterwards.
void LevelController::ResetToDefault() {
  {
    engine::Scene::PoseBatch batch(scene());
    if (SpawnersDistinct())
      LayAndSendBackTheRest();
    else
      LayAndSendBackTheRestByVersions();
  }
  Ripples(0, true);
  Ripples(1, false);
  Ripples(2, false);
  CloseArea3();
  CloseArea2();
}

bool LevelController::SpawnersDistinct() const {
  for (size_t i = 0; i < leavesSpawners.size(); ++i)
    for (size_t j = 0; j < i; ++j)
      if (leavesSpawners[i].Get() && leavesSpawners[i] == leavesSpawners[j]) return false;
  return true;
}

// Each spawner knows the leaves it laid, so only an area holding more
// children than that is searched for the rest, and no area is walked before
// the layout.
void LevelController::LayAndSendBackTheRest() {
  std::vector<LeavesSpawner*> onBefore;
  for (const auto& h : leavesSpawners)
    if (LeavesSpawner* s = h.Get(); s && s->gameObject().ActiveInHierarchy()) onBefore.push_back(s);
  SpawnAllLeaves();
  std::vector<engine::Transform*> rest;
  std::vector<engine::BoxCollider*> boxes;
  for (const auto& h : leavesSpawners) {
    LeavesSpawner* s = h.Get();
    if (!s) continue;
    rest.clear();
    s->NotLaidChildren(rest);
    if (std::ranges::find(onBefore, s) == onBefore.end()) continue;
    SendBackIfOnTheGround(s->gameObject());
    for (engine::Transform* child : rest) {
      if (child->ChildCount() == 0) {
        SendBackIfOnTheGround(child->gameObject());
        continue;
      }
      boxes.clear();
      child->gameObject().GetComponentsInChildren(boxes);
      for (engine::BoxCollider* b : boxes) SendBackIfOnTheGround(b->gameObject());
    }
  }
}

// A level listing an area twice lays it twice, and the second layout's notes
// do not hold the first one's leaves: what was laid is told by the world
// versions noted before.
void LevelController::LayAndSendBackTheRestByVersions() {
  laid_.clear();
  CollectLaid();
  SpawnAllLeaves();
  for (const auto& h : leavesSpawners)
    if (LeavesSpawner* s = h.Get()) {
      std::vector<engine::Transform*> rest;
      s->NotLaidChildren(rest);  // only to let go of the notes
    }
  // A leaf placed again has a new world version; the others were not laid
  // again and go back to the pool.
  for (const LaidLeaf& l : laid_)
    if (l.object->transform().WorldVersion() == l.version) SendBackIfOnTheGround(*l.object);
  laid_.clear();
}

void LevelController::SendBackIfOnTheGround(engine::GameObject& o) {
  if (o.ActiveInHierarchy() && HasActiveBox(o)) o.SetActive(false);
}

void LevelController::SpawnAllLeaves() {
  LeafQueue queue(ObjectPooler::SharedInstance->pooledObjects);
  std::vector<engine::render::MeshRenderer*> renderers;
  for (const auto& h : leavesSpawners)
    if (LeavesSpawner* s = h.Get()) {
      s->SpawnColoredNew(queue);
      // The spawner knows the area's renderers when its leaves are all the
      // area holds; otherwise the area is walked.
      if (s->TakeLaidRenderers(renderers))
        engine::render::CombineStaticBatches(s->gameObject(), renderers);
      else
        engine::render::CombineStaticBatches(s->gameObject());
    }
}

}  // namespace game
