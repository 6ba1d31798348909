#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Mesh.h"
#include "engine/render/CameraView.h"
#include "engine/render/Overlay.h"
#include "engine/render/StaticBatch.h"

namespace engine::render {

// One renderer that is not in a static batch: the machine's parts, gates,
// the ground, the enemies and the stickmen's parts.
struct DrawItem {
  const Mesh* mesh = nullptr;
  glm::mat4 model{1};
  glm::vec4 color{1};
  // The colour of the side turned away from the light, for a material in
  // two tones ("_SColor"); alpha 0 when the renderer shows one colour.
  glm::vec4 shade{0};
  bool castShadows = true;
};

// What the lit shader reads per instance of an item run: the first three
// rows of the model matrix, the colour and the shade colour (RGBA8; a shade
// of 0 means one colour).
struct ItemInstance {
  glm::vec4 rows[3];
  uint32_t color;
  uint32_t shade;
};
static_assert(sizeof(ItemInstance) == 56, "the instance layout is read by the shader");

// The items that show one mesh and agree on casting shadows, drawn in one
// instanced call: a crowd of enemy capsules and the stickmen's bodies and
// limbs are one run, their heads another. Its instances are
// itemInstances[first, first + count).
struct ItemRun {
  const Mesh* mesh = nullptr;
  bool castShadows = true;
  uint32_t first = 0;
  uint32_t count = 0;
};

// One corner of a camera-facing particle quad; corner runs -1..1.
struct ParticleVertex {
  glm::vec3 position{0};
  glm::vec2 corner{0};
  uint32_t color = 0;
};

// Everything one frame draws, in the order it is drawn: the item runs, the
// instanced static batches, particles, then the overlay. Built on the CPU
// without GL, so it can be measured and tested headless.
struct DrawList {
  bool hasCamera = false;
  CameraView camera;
  // In the order the renderers were met; runs and itemInstances are the
  // same items grouped by mesh, as they are drawn.
  std::vector<DrawItem> items;
  std::vector<ItemRun> runs;
  std::vector<ItemInstance> itemInstances;
  std::vector<InstanceGroup*> instanced;
  std::vector<ParticleVertex> particles;  // quads of four
  Overlay overlay;

  void Clear();
  // Groups the items into runs and packs their instances; Clear, then the
  // items, then this.
  void GroupItems();
  // Draw calls the main pass will make: one per item run, one per non-empty
  // instance group, one for the particles and one for the overlay.
  size_t MainPassDrawCalls() const;

 private:
  std::vector<uint32_t> runOfItem_;  // scratch of GroupItems
  std::vector<uint32_t> cursor_;
};

}  // namespace engine::render
