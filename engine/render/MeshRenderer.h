#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Mesh.h"
#include "engine/render/Material.h"

namespace engine::render {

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
  // The colour property the renderer is drawn in.
  virtual std::string_view DrawnColorProperty() const { return "_BaseColor"; }

  // Set by static batching: renderers with the same batch id are drawn together.
  uint32_t StaticBatchId() const { return batchId_; }
  void SetStaticBatchId(uint32_t id) { batchId_ = id; }

 private:
  friend class RenderWorld;

  mutable std::shared_ptr<Material> shared_;
  std::shared_ptr<Material> instance_;
  std::shared_ptr<const MaterialPropertyBlock> block_;
  uint32_t batchId_ = 0;
  int drawSlot_ = -1;  // place in the drawing system's list while enabled
};

// Marks the static renderers under root (root included) as one static batch
// so that they are drawn instanced. Returns the batch id.
uint32_t CombineStaticBatches(GameObject& root);

}  // namespace engine::render
