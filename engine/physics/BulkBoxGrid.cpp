/*
 * Keeps boxes in doubly linked lists threaded through one array by index, one list per grid cell
 * plus one for oversize boxes. Placing works out a box's bounds and cell key, linking pushes it
 * onto the front of that cell's list, and unlinking takes it out again. List heads sit in tiles
 * found through an open-addressed table, with the tile used last tried first. A box is linked only
 * while enabled, so it must be placed before it is enabled.
 */
#include "engine/physics/BulkBoxGrid.h"

#include <algorithm>
#include <cassert>

namespace engine::physics {
namespace {

// Cells and tiles are keyed by (x << 32 | z); mix all 64 bits so that
// neighbouring tiles spread over the table.
size_t HashKey(uint64_t key) {
  key ^= key >> 30;
  key *= 0xBF58476D1CE4E5B9ull;
  key ^= key >> 27;
  key *= 0x94D049BB133111EBull;
  key ^= key >> 31;
  return static_cast<size_t>(key);
}

}  // namespace

BulkBoxGrid::BulkBoxGrid(float cellSize) : invCellSize_(1.0f / cellSize), looseness_(0.5f * cellSize) {
  assert(cellSize > 0.0f && "the cell size must be positive");
  tileTable_.assign(64, -1);
}

void BulkBoxGrid::Reserve(size_t boxes) { boxes_.reserve(boxes); }

// The shift rounds toward minus infinity, so negative cells group like positive ones: cells -4 to
// -1 fall in tile -1, cells 0 to 3 in tile 0.
uint64_t BulkBoxGrid::TileKeyOf(uint64_t cellKey) {
  const auto cx = static_cast<int32_t>(static_cast<uint32_t>(cellKey >> 32));
  const auto cz = static_cast<int32_t>(static_cast<uint32_t>(cellKey));
  return Key(cx >> kTileShift, cz >> kTileShift);
}

// The mask gives 0 to 3 for negative cells too: cell (5, -1) is column 1, row 3, so slot 1 + 4 * 3
// = 13.
int BulkBoxGrid::CellInTile(uint64_t cellKey) {
  const auto cx = static_cast<int32_t>(static_cast<uint32_t>(cellKey >> 32));
  const auto cz = static_cast<int32_t>(static_cast<uint32_t>(cellKey));
  return (cx & (kTileSide - 1)) + kTileSide * (cz & (kTileSide - 1));
}

int32_t BulkBoxGrid::FindTile(uint64_t tileKey) const {
  if (lastTile_ >= 0 && tiles_[lastTile_].key == tileKey) return lastTile_;
  const size_t mask = tileTable_.size() - 1;
  // Probing stops at the key or at a free slot, and TileOf keeps at least half the slots free, so
  // the loop ends.
  for (size_t i = HashKey(tileKey) & mask;; i = (i + 1) & mask) {
    const int32_t t = tileTable_[i];
    if (t < 0 || tiles_[t].key == tileKey) return t;
  }
}

int32_t BulkBoxGrid::TileOf(uint64_t tileKey) {
  if (lastTile_ >= 0 && tiles_[lastTile_].key == tileKey) return lastTile_;
  for (int attempt = 0;; ++attempt) {
    const size_t mask = tileTable_.size() - 1;
    size_t i = HashKey(tileKey) & mask;
    while (tileTable_[i] >= 0 && tiles_[tileTable_[i]].key != tileKey) i = (i + 1) & mask;
    if (tileTable_[i] < 0) {
      // With 64 slots the 33rd tile triggers growth (33 * 2 > 64). Growing moves tiles and slots,
      // so the probe starts over.
      if (attempt == 0 && (tiles_.size() + 1) * 2 > tileTable_.size()) {
        GrowTiles();
        continue;
      }
      Tile& tile = tiles_.emplace_back();
      tile.key = tileKey;
      tile.heads.fill(-1);
      tileTable_[i] = static_cast<int32_t>(tiles_.size() - 1);
    }
    lastTile_ = tileTable_[i];
    return lastTile_;
  }
}

void BulkBoxGrid::GrowTiles() {
  // Tiles that emptied out are dropped here, and the boxes of the tiles kept
  // are told where their lists went.
  std::erase_if(tiles_, [](const Tile& t) {
    return std::all_of(t.heads.begin(), t.heads.end(), [](int32_t head) { return head < 0; });
  });
  size_t capacity = tileTable_.size();
  while ((tiles_.size() + 1) * 4 > capacity) capacity *= 2;
  // Erasing shifted tile indices, so the table is refilled from scratch and the remembered tile
  // forgotten.
  tileTable_.assign(capacity, -1);
  lastTile_ = -1;
  const size_t mask = capacity - 1;
  for (size_t t = 0; t < tiles_.size(); ++t) {
    size_t i = HashKey(tiles_[t].key) & mask;
    while (tileTable_[i] >= 0) i = (i + 1) & mask;
    tileTable_[i] = static_cast<int32_t>(t);
    for (int32_t cell = 0; cell < kTileCells; ++cell) {
      const int32_t list = static_cast<int32_t>(t) * kTileCells + cell;
      for (int32_t b = tiles_[t].heads[cell]; b >= 0; b = boxes_[b].next) boxes_[b].list = list;
    }
  }
}

// A cell without a tile reads as an empty list, so queries never create tiles.
int32_t BulkBoxGrid::Head(uint64_t key) const {
  const int32_t t = FindTile(TileKeyOf(key));
  return t < 0 ? -1 : tiles_[t].heads[CellInTile(key)];
}

void BulkBoxGrid::Link(int32_t index) {
  BulkBox& b = boxes_[index];
  assert(b.placed && "a box needs a place (SetBox or LayAfresh) before it is enabled");
  if (b.oversize) {
    b.list = -1;
  } else {
    // Boxes placed one after another mostly share the tile found last.
    const uint64_t tileKey = TileKeyOf(b.cellKey);
    const int32_t tile = lastTile_ >= 0 && tiles_[lastTile_].key == tileKey ? lastTile_ : TileOf(tileKey);
    b.list = tile * kTileCells + CellInTile(b.cellKey);
  }
  // Taken only after TileOf, which may reallocate tiles_ and would leave an earlier reference
  // dangling.
  int32_t& head = LinkedHead(b);
  b.prev = -1;
  b.next = head;
  if (head >= 0) boxes_[head].prev = index;
  head = index;
}

void BulkBoxGrid::Unlink(int32_t index) {
  BulkBox& b = boxes_[index];
  if (b.prev >= 0) {
    boxes_[b.prev].next = b.next;
  } else {
    // No predecessor means the box is the head. LinkedHead goes by list, because cellKey and
    // oversize may already describe the new place.
    LinkedHead(b) = b.next;
  }
  if (b.next >= 0) boxes_[b.next].prev = b.prev;
  b.next = b.prev = -1;
}

int32_t BulkBoxGrid::NewEntry() {
  int32_t index = freeHead_;
  if (index >= 0) {
    // Free entries are chained through next, which must be read before the reset wipes it.
    freeHead_ = boxes_[index].next;
    boxes_[index] = BulkBox{};
  } else {
    index = static_cast<int32_t>(boxes_.size());
    boxes_.emplace_back();
  }
  return index;
}

int32_t BulkBoxGrid::Add(const OrientedBox& box, uint32_t owner, uint32_t layer, bool isTrigger, bool enabled) {
  const int32_t index = AddUnplaced(owner, layer, isTrigger);
  Place(index, box);
  SetEnabled(index, enabled);
  return index;
}

int32_t BulkBoxGrid::AddUnplaced(uint32_t owner, uint32_t layer, bool isTrigger) {
  const int32_t index = NewEntry();
  BulkBox& b = boxes_[index];
  b.owner = owner;
  b.layer = layer;
  b.isTrigger = isTrigger;
  return index;
}

void BulkBoxGrid::Remove(int32_t index) {
  // Unlinking comes first because next is about to be reused for the free list. Removing an index
  // twice before it is handed out again would make that list loop.
  SetEnabled(index, false);
  boxes_[index].next = freeHead_;
  freeHead_ = index;
}

void BulkBoxGrid::SetBox(int32_t index, const OrientedBox& box) {
  BulkBox& b = boxes_[index];
  if (!b.enabled) {
    Place(index, box);
    return;
  }
  const uint64_t oldKey = b.cellKey;
  const bool wasOversize = b.oversize;
  Place(index, box);
  // With 0.5 cells, a centre moving from x = 0.1 to 0.4 stays in cell 0 and needs no relinking.
  if (b.cellKey == oldKey && b.oversize == wasOversize) return;
  // Unlink from where the box was (its list's head is where it remembers),
  // then link where it is now.
  Unlink(index);
  Link(index);
}

void BulkBoxGrid::SetEnabled(int32_t index, bool enabled) {
  BulkBox& b = boxes_[index];
  if (b.enabled == enabled) return;
  b.enabled = enabled;
  const int delta = enabled ? 1 : -1;
  enabledCount_ += delta;
  if (b.isTrigger) triggerCount_ += delta;
  if (enabled) {
    // Place already grew the extent, but it may have been emptied since then.
    extent_.min = glm::min(extent_.min, b.bounds.min);
    extent_.max = glm::max(extent_.max, b.bounds.max);
    Link(index);
  } else {
    Unlink(index);
  }
  // The extent does not shrink box by box; it resets only when the last enabled box goes.
  if (enabledCount_ == 0) extent_ = Aabb{glm::vec3(1e30f), glm::vec3(-1e30f)};
}

void BulkBoxGrid::SetTrigger(int32_t index, bool isTrigger) {
  BulkBox& b = boxes_[index];
  if (b.isTrigger == isTrigger) return;
  // A disabled box is not counted here; SetEnabled counts it later.
  if (b.enabled) triggerCount_ += isTrigger ? 1 : -1;
  b.isTrigger = isTrigger;
}

}  // namespace engine::physics
