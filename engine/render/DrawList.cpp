#include "engine/render/DrawList.h"

namespace engine::render {
namespace {

uint32_t Pack(const glm::vec4& c) { return PackRgba8(c.r, c.g, c.b, 1); }

ItemInstance MakeItemInstance(const DrawItem& item) {
  ItemInstance d;
  const glm::mat4& m = item.model;
  for (int row = 0; row < 3; ++row) d.rows[row] = glm::vec4(m[0][row], m[1][row], m[2][row], m[3][row]);
  // The opaque pass: alpha is not blended, and an alpha of 0 would hide it.
  d.color = Pack(item.color);
  d.shade = item.shade.a > 0 ? Pack(item.shade) : 0;
  return d;
}

}  // namespace

void DrawList::Clear() {
  hasCamera = false;
  items.clear();
  runs.clear();
  itemInstances.clear();
  instanced.clear();
  particles.clear();
  overlay.Clear();
}

// A counting sort over the few meshes a frame shows: items keep their
// order within a run, so a frame draws the same way every time.
void DrawList::GroupItems() {
  runs.clear();
  runOfItem_.resize(items.size());
  size_t run = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    const DrawItem& item = items[i];
    auto other = [&](size_t r) { return runs[r].mesh != item.mesh || runs[r].castShadows != item.castShadows; };
    // The parts of one figure come one after the other: the last run first.
    if (run >= runs.size() || other(run))
      for (run = 0; run < runs.size() && other(run);) ++run;
    if (run == runs.size()) runs.push_back({item.mesh, item.castShadows, 0, 0});
    ++runs[run].count;
    runOfItem_[i] = static_cast<uint32_t>(run);
  }
  cursor_.resize(runs.size());
  uint32_t first = 0;
  for (size_t r = 0; r < runs.size(); ++r) {
    runs[r].first = cursor_[r] = first;
    first += runs[r].count;
  }
  itemInstances.resize(items.size());
  for (size_t i = 0; i < items.size(); ++i) itemInstances[cursor_[runOfItem_[i]]++] = MakeItemInstance(items[i]);
}

size_t DrawList::MainPassDrawCalls() const {
  size_t n = runs.size();
  for (const InstanceGroup* g : instanced) n += g->visible > 0 ? 1 : 0;
  n += particles.empty() ? 0 : 1;
  n += overlay.vertices.empty() ? 0 : 1;
  return n;
}

}  // namespace engine::render
