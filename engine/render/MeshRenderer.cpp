/*
 * Keeps the scene's RenderWorld told when a renderer is switched on or off, destroyed or
 * re-batched, and resolves the colour it shows. A renderer carries two ids that may differ:
 * batchId_ is the batch it is marked for, memberOf_ the batch holding a slot for it, and change
 * notes go to that slot. With no RenderWorld the notes are skipped but batch ids are still set.
 */
#include "engine/render/MeshRenderer.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderWorld.h"

namespace engine::render {

void MeshRenderer::OnEnable() {
  if (RenderWorld* world = RenderWorld::Of(scene())) {
    world->Register(*this);
    // Register skips a renderer whose batch exists, so marking its slot is what brings it back
    // into view.
    if (memberOf_ != 0) world->NoteChanged(*this);
  }
}

void MeshRenderer::OnDisable() {
  if (RenderWorld* world = RenderWorld::Of(scene())) {
    world->Unregister(*this);
    if (memberOf_ != 0) world->NoteChanged(*this);
  }
}

void MeshRenderer::OnDestroy() { TellBatch(); }

void MeshRenderer::SetStaticBatchId(uint32_t id) {
  if (id != batchId_) GiveBatchId(id, RenderWorld::Of(scene()));
}

void MeshRenderer::GiveBatchId(uint32_t id, RenderWorld* world) {
  if (id == batchId_) return;
  batchId_ = id;
  if (!world) return;
  // A renderer that joined batch 3 and is given 5 marks its slot in 3, then every slot of 5; given
  // 3 again, it marks only its own slot.
  if (memberOf_ != 0) world->NoteChanged(*this);
  world->NoteBatchIdGiven(id, memberOf_);
}

void MeshRenderer::JoinBatch(uint32_t batchId, uint32_t group, uint32_t slot) {
  memberOf_ = batchId;
  memberGroup_ = group;
  memberSlot_ = slot;
  gameObject().SetDrawPoseListener(true);
}

void MeshRenderer::TellBatch() {
  if (memberOf_ == 0) return;
  if (RenderWorld* world = RenderWorld::Of(scene())) world->NoteChanged(*this);
}

const std::shared_ptr<Material>& MeshRenderer::SharedMaterial() const {
  // Cached, so changing the material name after the first lookup has no effect here.
  if (!shared_) shared_ = Material::Shared(material);
  return shared_;
}

Material& MeshRenderer::MaterialInstance() {
  if (!instance_) instance_ = std::make_shared<Material>(*SharedMaterial());
  return *instance_;
}

Color MeshRenderer::EffectiveColor(std::string_view property) const {
  if (block_ && block_->Has(property)) return block_->GetColor(property);
  // An instance hides the shared material completely: a property it lacks comes out black.
  if (instance_) return instance_->Properties().GetColor(property);
  return SharedMaterial()->Properties().GetColor(property);
}

const Color* MeshRenderer::FindColor(std::string_view property) const {
  if (block_)
    if (const Color* c = block_->Find(property)) return c;
  if (instance_) return instance_->Properties().Find(property);
  return SharedMaterial()->Properties().Find(property);
}

uint32_t CombineStaticBatches(GameObject& root) {
  std::vector<MeshRenderer*> renderers;
  root.GetComponentsInChildren(renderers);
  return CombineStaticBatches(root, renderers);
}

uint32_t CombineStaticBatches(GameObject& root, const std::vector<MeshRenderer*>& renderers) {
  static uint32_t nextId = 1;  // ids only need to differ: process-wide
  uint32_t id = nextId++;
  // Everything under root is in root's scene: its drawing system is looked
  // up once, not once for each of an area's thousands of leaves.
  RenderWorld* world = RenderWorld::Of(root.GetScene());
  // Ids go out before AddBatch, which drops from the per-item list the renderers already carrying
  // this id.
  for (MeshRenderer* r : renderers)
    if (r->gameObject().IsStatic()) r->GiveBatchId(id, world);
  if (world) world->AddBatch(id, renderers);
  return id;
}

}  // namespace engine::render
