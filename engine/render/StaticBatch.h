#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Handle.h"
#include "engine/core/Mesh.h"

namespace engine::render {

class MeshRenderer;

// What the instanced leaf shader reads per instance: the first three rows of
// the model matrix and the colour (RGBA8). An alpha of 0 hides the instance.
struct InstanceData {
  glm::vec4 rows[3];
  uint32_t color;
};
static_assert(sizeof(InstanceData) == 52, "the instance layout is read by the shader");

// The renderers of one static batch that show one mesh, drawn in one
// instanced call. Instances keep their slot for the life of the group, so a
// leaf that is collected only flips its own slot to hidden.
struct InstanceGroup {
  std::shared_ptr<const Mesh> mesh;
  bool castShadows = false;
  std::vector<Handle<MeshRenderer>> members;
  std::vector<uint32_t> poseVersions;
  std::vector<InstanceData> instances;
  // Slots changed since the GPU copy was last updated; empty range when
  // dirtyEnd <= dirtyBegin.
  size_t dirtyBegin = 0;
  size_t dirtyEnd = 0;
  size_t visible = 0;
  // Unique for the life of the process: the GPU copy is keyed by it.
  uint64_t serial = 0;

  void MarkDirty(size_t slot);
  void ClearDirty() { dirtyBegin = dirtyEnd = 0; }
};

// The renderers that CombineStaticBatches marked with one batch id.
class StaticBatch {
 public:
  StaticBatch(uint32_t id, const std::vector<MeshRenderer*>& renderers);

  uint32_t Id() const { return id_; }
  // Brings every slot up to date: hidden when its renderer is gone, disabled,
  // inactive or moved to another batch; re-posed when it moved. False once
  // no renderer belongs to the batch any more (the batch can be dropped).
  bool Refresh();
  // The same result at the cost of what changed: only the slots marked since
  // the last refresh are looked at. The drawing system marks a slot whenever
  // its renderer is enabled, disabled, destroyed, re-batched or moved (the
  // renderers of a batch tell it so); a slot marked for nothing is harmless.
  bool RefreshChanged();
  void MarkChanged(uint32_t group, uint32_t slot);
  // Every slot, for a change the batch cannot place (a renderer given this
  // batch's id again after it left).
  void MarkAllChanged() { allChanged_ = true; }

  const std::vector<InstanceGroup>& Groups() const { return groups_; }
  std::vector<InstanceGroup>& Groups() { return groups_; }
  size_t VisibleCount() const;

  static InstanceData MakeInstance(const glm::mat4& model, uint32_t color);

 private:
  struct SlotRef {
    uint32_t group;
    uint32_t slot;
  };
  enum SlotFlag : uint8_t { kQueued = 1, kBelongs = 2 };

  void RefreshSlot(size_t group, size_t slot);

  uint32_t id_;
  std::vector<InstanceGroup> groups_;
  std::vector<std::vector<uint8_t>> flags_;  // per group, per slot: SlotFlag bits
  std::vector<SlotRef> changed_;
  size_t belonging_ = 0;  // slots whose renderer still carries this batch's id
  bool allChanged_ = false;
};

}  // namespace engine::render
