#include "engine/render/DrawList.h"

namespace engine::render {

void DrawList::Clear() {
  hasCamera = false;
  items.clear();
  instanced.clear();
  particles.clear();
  overlay.Clear();
}

size_t DrawList::MainPassDrawCalls() const {
  size_t n = items.size();
  for (const InstanceGroup* g : instanced) n += g->visible > 0 ? 1 : 0;
  n += particles.empty() ? 0 : 1;
  n += overlay.vertices.empty() ? 0 : 1;
  return n;
}

}  // namespace engine::render
