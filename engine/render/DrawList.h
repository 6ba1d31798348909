#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Mesh.h"
#include "engine/render/CameraView.h"
#include "engine/render/Overlay.h"
#include "engine/render/StaticBatch.h"

namespace engine::render {

// One mesh drawn on its own: the machine's parts, gates, fences, the ground.
struct DrawItem {
  const Mesh* mesh = nullptr;
  glm::mat4 model{1};
  glm::vec4 color{1};
  bool castShadows = true;
};

// One corner of a camera-facing particle quad; corner runs -1..1.
struct ParticleVertex {
  glm::vec3 position{0};
  glm::vec2 corner{0};
  uint32_t color = 0;
};

// Everything one frame draws, in the order it is drawn: opaque items, the
// instanced static batches, particles, then the overlay. Built on the CPU
// without GL, so it can be measured and tested headless.
struct DrawList {
  bool hasCamera = false;
  CameraView camera;
  std::vector<DrawItem> items;
  std::vector<InstanceGroup*> instanced;
  std::vector<ParticleVertex> particles;  // quads of four
  Overlay overlay;

  void Clear();
  // Draw calls the main pass will make: one per item, one per non-empty
  // instance group, one for the particles and one for the overlay.
  size_t MainPassDrawCalls() const;
};

}  // namespace engine::render
