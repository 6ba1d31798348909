#pragma once

#include <string_view>

#include "engine/core/Fields.h"
#include "engine/render/MeshRenderer.h"

namespace engine::render {

// The renderer of an animated character (the stickmen): drawn like a mesh
// renderer, in its material's "_Color", with the character's parts moved by
// procedural motion on its animator's parameters. Lookups for "the skinned
// mesh" of a character find this kind.
class SkinnedMeshRenderer : public MeshRenderer {
 public:
  static void Reflect(FieldBuilder<SkinnedMeshRenderer>& f) {
    f.Field("material", &MeshRenderer::material).Field("castShadows", &MeshRenderer::castShadows);
  }

  std::string_view DrawnColorProperty() const override { return "_Color"; }
};

}  // namespace engine::render
