#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Mesh.h"
#include "engine/render/Material.h"

namespace engine::render {

class RenderWorld;

// The mesh an object shows.
class MeshFilter : public Component {
 public:
  std::shared_ptr<const Mesh> mesh;
  static void Reflect(FieldBuilder<MeshFilter>& f) { f.Field("mesh", &MeshFilter::mesh); }
};

// Draws the object's mesh with a shared material, optionally overridden by
// a property block or replaced by this renderer's own material instance.
class MeshRenderer : public Component {
 public:
  std::string material = "Default";
  bool castShadows = true;
  static void Reflect(FieldBuilder<MeshRenderer>& f) {
    f.Field("material", &MeshRenderer::material).Field("castShadows", &MeshRenderer::castShadows);
  }

  // Known to the scene's drawing system while enabled (no-op headless).
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // The shared material, looked up by name on first use.
  const std::shared_ptr<Material>& SharedMaterial() const;
  // This renderer's own copy of its material, made on first use; writing it
  // changes this renderer only.
  Material& MaterialInstance();
  bool HasMaterialInstance() const { return instance_ != nullptr; }

  void SetPropertyBlock(std::shared_ptr<const MaterialPropertyBlock> block) { block_ = std::move(block); }
  const std::shared_ptr<const MaterialPropertyBlock>& PropertyBlock() const { return block_; }

  // The colour this renderer shows for a property: block over instance over
  // shared material.
  Color EffectiveColor(std::string_view property = "_BaseColor") const;
  // The colour EffectiveColor gives when the block, the instance or the
  // shared material sets the property; none otherwise.
  const Color* FindColor(std::string_view property) const;
  // The colour property the renderer is drawn in.
  virtual std::string_view DrawnColorProperty() const { return "_BaseColor"; }

  // Set by static batching: renderers with the same batch id are drawn together.
  uint32_t StaticBatchId() const { return batchId_; }
  void SetStaticBatchId(uint32_t id);

  // --- StaticBatch only ------------------------------------------------------
  // Where this renderer sits in the batch it last joined; its changes are
  // told to that slot.
  void JoinBatch(uint32_t batchId, uint32_t group, uint32_t slot);

 private:
  friend class RenderWorld;
  friend uint32_t CombineStaticBatches(GameObject& root, const std::vector<MeshRenderer*>& renderers);
  // The same with the renderers a walk of root would find, in the walk's
  // order, already in hand (a layout that laid them knows them).
  uint32_t CombineStaticBatches(GameObject& root, const std::vector<MeshRenderer*>& renderers);

  // SetStaticBatchId with the scene's drawing system already looked up.
  void GiveBatchId(uint32_t id, RenderWorld* world);
  void TellBatch();

  mutable std::shared_ptr<Material> shared_;
  std::shared_ptr<Material> instance_;
  std::shared_ptr<const MaterialPropertyBlock> block_;
  uint32_t batchId_ = 0;
  int drawSlot_ = -1;      // place in the drawing system's list while enabled
  uint32_t memberOf_ = 0;  // the batch of the last JoinBatch, 0: none
  uint32_t memberGroup_ = 0;
  uint32_t memberSlot_ = 0;
};

// Marks the static renderers under root (root included) as one static batch
// so that they are drawn instanced. Returns the batch id.
uint32_t CombineStaticBatches(GameObject& root);
// The same with the renderers a walk of root would find, in the walk's
// order, already in hand (a layout that laid them knows them).
uint32_t CombineStaticBatches(GameObject& root, const std::vector<MeshRenderer*>& renderers);

}  // namespace engine::render
