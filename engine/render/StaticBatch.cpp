/*
 * Keeps the per-instance draw data of a static batch in step with its renderers. The constructor
 * sorts the renderers into groups by mesh and shadow casting and hands each accepted one its group
 * and slot through JoinBatch; MarkChanged takes the same pair of indices. A refresh looks at the
 * marked slots, or at all of them, hides or rebuilds their instance data and widens the group's
 * dirty range. Slots are never removed or reordered here, so the indices stay valid.
 */
#include "engine/render/StaticBatch.h"

#include <algorithm>
#include <atomic>

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Overlay.h"

namespace engine::render {
namespace {

uint64_t NextSerial() {
  static std::atomic<uint64_t> next{1};  // serials only need to differ: process-wide
  return next++;
}

uint32_t ColorOf(const MeshRenderer& r) {
  Color c = r.EffectiveColor();
  // Opaque pass: a visible instance always has full alpha, 0 is "hidden".
  return PackRgba8(c.r, c.g, c.b, 1);
}

// The id test matters because a renderer that moved to another batch must not be drawn by this one
// too.
bool Shows(const MeshRenderer* r, uint32_t batchId) {
  return r && r->StaticBatchId() == batchId && r->Enabled() && r->gameObject().ActiveInHierarchy();
}

}  // namespace

// Grows one half-open range instead of keeping a list: slots 7 and then 3 give [3, 8), so the
// unchanged slots between them count as dirty too.
void InstanceGroup::MarkDirty(size_t slot) {
  if (dirtyEnd <= dirtyBegin) {
    dirtyBegin = slot;
    dirtyEnd = slot + 1;
    return;
  }
  dirtyBegin = std::min(dirtyBegin, slot);
  dirtyEnd = std::max(dirtyEnd, slot + 1);
}

InstanceData StaticBatch::MakeInstance(const glm::mat4& m, uint32_t color) {
  InstanceData d;
  // glm indexes by column first, so m[3][row] puts the translation in w of each row. The fourth
  // row is dropped, which suits affine matrices, where it is 0, 0, 0, 1.
  for (int row = 0; row < 3; ++row) d.rows[row] = glm::vec4(m[0][row], m[1][row], m[2][row], m[3][row]);
  d.color = color;
  return d;
}

StaticBatch::StaticBatch(uint32_t id, const std::vector<MeshRenderer*>& renderers) : id_(id) {
  for (MeshRenderer* r : renderers) {
    if (r->StaticBatchId() != id) continue;
    auto* filter = r->GetComponent<MeshFilter>();
    if (!filter || !filter->mesh) continue;
    auto group = std::find_if(groups_.begin(), groups_.end(), [&](const InstanceGroup& g) {
      return g.mesh == filter->mesh && g.castShadows == r->castShadows;
    });
    if (group == groups_.end()) {
      groups_.emplace_back();
      group = groups_.end() - 1;
      group->mesh = filter->mesh;
      group->castShadows = r->castShadows;
      group->serial = NextSerial();
    }
    bool shows = Shows(r, id);
    // The member count is read before the append below, so it is the slot this renderer is about
    // to get.
    r->JoinBatch(id, static_cast<uint32_t>(group - groups_.begin()), static_cast<uint32_t>(group->members.size()));
    group->members.emplace_back(r);
    group->poseVersions.push_back(r->transform().WorldVersion());
    group->instances.push_back(MakeInstance(r->transform().LocalToWorld(), shows ? ColorOf(*r) : 0));
    group->visible += shows ? 1 : 0;
  }
  flags_.reserve(groups_.size());
  for (auto& g : groups_) {
    // Marking the first and last slot covers the whole group. A group is created only together
    // with its first member, so size() - 1 cannot wrap.
    g.MarkDirty(0), g.MarkDirty(g.instances.size() - 1);
    flags_.emplace_back(g.members.size(), uint8_t{kBelongs});
    belonging_ += g.members.size();
  }
}

void StaticBatch::RefreshSlot(size_t group, size_t i) {
  InstanceGroup& g = groups_[group];
  uint8_t& flags = flags_[group][i];
  MeshRenderer* r = g.members[i].Get();
  const bool belongs = r && r->StaticBatchId() == id_;
  // Belonging is tracked apart from showing: a disabled renderer still counts and keeps the batch
  // alive.
  if (belongs != ((flags & kBelongs) != 0)) {
    belongs ? ++belonging_ : --belonging_;
    flags ^= kBelongs;
  }
  InstanceData& slot = g.instances[i];
  bool wasShown = slot.color != 0;
  if (!Shows(r, id_)) {
    if (wasShown) {
      slot.color = 0;
      --g.visible;
      g.MarkDirty(i);
    }
    return;
  }
  uint32_t version = r->transform().WorldVersion();
  // A slot coming back from hidden is rebuilt even at an unchanged version, because hiding it
  // zeroed its colour.
  if (wasShown && version == g.poseVersions[i]) return;
  g.poseVersions[i] = version;
  slot = MakeInstance(r->transform().LocalToWorld(), ColorOf(*r));
  if (!wasShown) ++g.visible;
  g.MarkDirty(i);
}

bool StaticBatch::Refresh() {
  for (size_t group = 0; group < groups_.size(); ++group)
    for (size_t i = 0; i < groups_[group].members.size(); ++i) {
      // The queued bit goes together with the list entry; left set, it would make MarkChanged
      // ignore the slot from then on.
      flags_[group][i] &= static_cast<uint8_t>(~kQueued);
      RefreshSlot(group, i);
    }
  changed_.clear();
  allChanged_ = false;
  return belonging_ > 0;
}

bool StaticBatch::RefreshChanged() {
  if (allChanged_) return Refresh();
  for (const SlotRef& s : changed_) {
    flags_[s.group][s.slot] &= static_cast<uint8_t>(~kQueued);
    RefreshSlot(s.group, s.slot);
  }
  changed_.clear();
  return belonging_ > 0;
}

void StaticBatch::MarkChanged(uint32_t group, uint32_t slot) {
  if (group >= flags_.size() || slot >= flags_[group].size()) return;
  uint8_t& flags = flags_[group][slot];
  // A slot marked several times between refreshes is queued once.
  if (flags & kQueued) return;
  flags |= kQueued;
  changed_.push_back({group, slot});
}

size_t StaticBatch::VisibleCount() const {
  size_t n = 0;
  for (const auto& g : groups_) n += g.visible;
  return n;
}

}  // namespace engine::render
