#pragma once

// Internal to engine/physics: the store of BulkStatic boxes. A uniform grid
// on x/z; each box lives in the cell of its centre (boxes wider than half a
// cell go to a short list of their own), so placing, moving, enabling and
// removing a box are O(1) and reuse slots and cells: a re-layout of the same
// level allocates nothing. Disabled boxes are unlinked from their cell.
// A box may be added before it has a place (AddUnplaced): it is given one
// by SetBox or LayAfresh, and must have one before it is enabled.

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/physics/Aabb.h"
#include "engine/physics/OrientedBox.h"

namespace engine::physics {

struct BulkBox {
  OrientedBox box;
  Aabb bounds;
  uint64_t cellKey = 0;
  int32_t next = -1;  // next box in the same cell (or the oversize list, or the free list)
  int32_t prev = -1;
  uint32_t owner = 0;  // the world's slot index
  uint32_t layer = 0;
  // While linked, the head of its list: tile * cells a tile + cell, or -1
  // for the oversize list. A box leaving its list finds the head it may
  // have to move without a lookup, even after its new place is worked out.
  int32_t list = -1;
  bool isTrigger = false;
  bool enabled = false;  // and so linked into a list
  bool oversize = false;
  bool placed = false;  // box, bounds and cell worked out
};

class BulkBoxGrid {
 public:
  explicit BulkBoxGrid(float cellSize = 0.5f);

  void Reserve(size_t boxes);
  int32_t Add(const OrientedBox& box, uint32_t owner, uint32_t layer, bool isTrigger, bool enabled);
  // A disabled box whose place comes later: a leaf made while its object
  // is still in the pool is laid where the level puts it, and working out
  // where it would have been in the pool is wasted.
  int32_t AddUnplaced(uint32_t owner, uint32_t layer, bool isTrigger);
  void Remove(int32_t index);
  void SetBox(int32_t index, const OrientedBox& box);
  void SetEnabled(int32_t index, bool enabled);
  void SetLayer(int32_t index, uint32_t layer) { boxes_[index].layer = layer; }
  void SetTrigger(int32_t index, bool isTrigger);
  // Lays the box anew at `box`, on the layer, enabled: the grid ends as
  // SetEnabled(false), SetLayer, SetBox and SetEnabled(true) would leave it,
  // down to the order of the boxes in each cell, in one pass.
  void LayAfresh(int32_t index, const OrientedBox& box, uint32_t layer);

  const BulkBox& Get(int32_t index) const { return boxes_[index]; }
  // Enabled boxes that are triggers.
  int TriggerCount() const { return triggerCount_; }
  // A box containing every enabled box placed since the grid was last empty.
  const Aabb& Extent() const { return extent_; }
  bool HasEnabled() const { return enabledCount_ > 0; }

  // Calls fn(index, const BulkBox&) once for every enabled box whose bounds
  // overlap the region. fn must not change the grid.
  template <class Fn>
  void ForEachOverlapping(const Aabb& region, Fn&& fn) const;

 private:
  // Cells come in square tiles that keep the heads of their cells' lists
  // side by side, so the cells a layout walks through one after another sit
  // together in memory. Tiles are found by key through a small hashed table.
  static constexpr int kTileShift = 2;  // 4 x 4 cells
  static constexpr int32_t kTileSide = 1 << kTileShift;
  static constexpr int32_t kTileCells = kTileSide * kTileSide;
  struct Tile {
    uint64_t key = 0;
    std::array<int32_t, kTileCells> heads;
  };

  // The column or row of cells a coordinate falls in.
  int32_t CellOf(float v) const;
  uint64_t KeyOf(const glm::vec3& p) const;
  static uint64_t Key(int32_t cx, int32_t cz);
  static uint64_t TileKeyOf(uint64_t cellKey);
  static int CellInTile(uint64_t cellKey);
  // The tile's index in tiles_, or -1.
  int32_t FindTile(uint64_t tileKey) const;
  // The same, the tile made when missing (which may grow the table).
  int32_t TileOf(uint64_t tileKey);
  void GrowTiles();
  int32_t Head(uint64_t key) const;
  // The head of the list the box is linked into.
  int32_t& LinkedHead(const BulkBox& b) {
    return b.list < 0 ? oversizeHead_ : tiles_[b.list >> (2 * kTileShift)].heads[b.list & (kTileCells - 1)];
  }
  // A free entry, reset.
  int32_t NewEntry();
  void Link(int32_t index);
  void Unlink(int32_t index);
  void Place(int32_t index, const OrientedBox& box);
  template <class Fn>
  void VisitList(int32_t head, const Aabb& region, Fn& fn) const;

  float invCellSize_;
  float looseness_;  // how far a small box may reach out of its cell
  std::vector<BulkBox> boxes_;
  int32_t freeHead_ = -1;
  std::vector<Tile> tiles_;
  std::vector<int32_t> tileTable_;  // indices into tiles_, -1 where free; a power of two long
  int32_t lastTile_ = -1;           // the tile found last: boxes placed one after another share tiles
  int32_t oversizeHead_ = -1;
  int enabledCount_ = 0;
  int triggerCount_ = 0;
  Aabb extent_{glm::vec3(1e30f), glm::vec3(-1e30f)};
};

inline uint64_t BulkBoxGrid::Key(int32_t cx, int32_t cz) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(cx)) << 32) | static_cast<uint32_t>(cz);
}

inline int32_t BulkBoxGrid::CellOf(float v) const {
  // std::floor then a cast is a long rounding sequence without SSE4.1, and a
  // layout takes two for every leaf: truncate, then step down where that
  // went up (negative non-integers). Coordinates stay far inside int range.
  const float cells = v * invCellSize_;
  const auto truncated = static_cast<int32_t>(cells);
  return truncated - static_cast<int32_t>(cells < static_cast<float>(truncated));
}

inline uint64_t BulkBoxGrid::KeyOf(const glm::vec3& p) const { return Key(CellOf(p.x), CellOf(p.z)); }

// Place and LayAfresh are inline so that the box a layout builds goes
// straight into its entry, rather than through memory written in one width
// and read back in another.
inline void BulkBoxGrid::Place(int32_t index, const OrientedBox& box) {
  // Worked out from the argument before anything is stored, rather than
  // read back from the entry just written.
  const Aabb bounds = box.Bounds();
  const glm::vec3 half = 0.5f * (bounds.max - bounds.min);
  BulkBox& b = boxes_[index];
  b.box = box;
  b.bounds = bounds;
  b.oversize = half.x > looseness_ || half.z > looseness_;
  b.cellKey = KeyOf(box.center);
  b.placed = true;
  extent_.min = glm::min(extent_.min, bounds.min);
  extent_.max = glm::max(extent_.max, bounds.max);
}

inline void BulkBoxGrid::LayAfresh(int32_t index, const OrientedBox& box, uint32_t layer) {
  BulkBox& b = boxes_[index];
  b.layer = layer;
  if (!b.enabled) {
    // SetEnabled(true) by hand: Place has grown the extent by the box already.
    Place(index, box);
    b.enabled = true;
    ++enabledCount_;
    if (b.isTrigger) ++triggerCount_;
    Link(index);
    return;
  }
  // Switched off, the last enabled box would have emptied the extent.
  if (enabledCount_ == 1) extent_ = Aabb{glm::vec3(1e30f), glm::vec3(-1e30f)};
  const uint64_t oldKey = b.cellKey;
  const bool wasOversize = b.oversize;
  Place(index, box);
  // Leaving its list and joining it again at the front changes nothing for
  // a box already there.
  const bool sameList = wasOversize ? b.oversize : (!b.oversize && b.cellKey == oldKey);
  if (sameList && b.prev < 0) return;
  Unlink(index);
  Link(index);
}

template <class Fn>
void BulkBoxGrid::VisitList(int32_t head, const Aabb& region, Fn& fn) const {
  for (int32_t i = head; i >= 0; i = boxes_[i].next) {
    if (boxes_[i].bounds.Overlaps(region)) fn(i, boxes_[i]);
  }
}

template <class Fn>
void BulkBoxGrid::ForEachOverlapping(const Aabb& region, Fn&& fn) const {
  if (enabledCount_ == 0 || !region.Overlaps(extent_)) return;
  VisitList(oversizeHead_, region, fn);
  const glm::vec3 lo = glm::max(region.min, extent_.min) - glm::vec3(looseness_);
  const glm::vec3 hi = glm::min(region.max, extent_.max) + glm::vec3(looseness_);
  const int32_t x0 = CellOf(lo.x), x1 = CellOf(hi.x);
  const int32_t z0 = CellOf(lo.z), z1 = CellOf(hi.z);
  for (int32_t cx = x0; cx <= x1; ++cx) {
    for (int32_t cz = z0; cz <= z1; ++cz) VisitList(Head(Key(cx, cz)), region, fn);
  }
}

}  // namespace engine::physics
