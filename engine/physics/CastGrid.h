#pragma once

// Internal to engine/physics: the Bullet bodies a ray or sphere cast may
// meet, kept out of Bullet's broadphase tree so that the thousands of short
// casts of a step (every walking unit casts for ground and walls) cost a few
// grid cells each. A loose grid on x/z, built from scratch: each body sits in
// the cell of its bounds' centre, bodies wider than half a cell go to a short
// list of their own, and a query looks half a cell further out. The world
// keeps two: one for static bodies, rebuilt when a static changes, and one
// for kinematic and dynamic bodies, rebuilt after each step or teleport. Each
// entry carries the collider placed in the world as it stood at the build,
// so a cast reads nothing of Bullet's.

#include <cstdint>
#include <vector>

#include "engine/physics/Aabb.h"
#include "engine/physics/ScaledShape.h"

namespace engine::physics {

struct CastEntry {
  Aabb bounds;
  WorldShape shape;   // type Mesh: cast through Bullet instead
  uint32_t slot = 0;  // the world's slot index
  uint32_t layerBit = 0;
  bool isTrigger = false;
  bool alignedBox = false;  // a box along the world's axes
  bool ball = false;        // a sphere, or a capsule whose cap centres coincide
};

class CastGrid {
 public:
  // Empties the grid, keeping its memory; then Add each body and Build.
  void Clear();
  void Add(const CastEntry& entry) { entries_.push_back(entry); }
  void Build();

  // Every entry's layer bit, or'd: a cast whose mask misses them all can
  // pass the whole grid by.
  uint32_t Layers() const { return layers_; }

  // Calls fn(const CastEntry&) once for every entry whose bounds overlap the
  // region, in no particular order. fn must not change the grid.
  template <class Fn>
  void ForEachOverlapping(const Aabb& region, Fn&& fn) const;

 private:
  // Aabb::Overlaps without its early outs: in a crowd the answer flips from
  // one entry to the next, and a mispredicted branch costs more than the
  // six comparisons.
  static bool Overlap(const Aabb& a, const Aabb& b) {
    const int x = static_cast<int>(a.min.x <= b.max.x) & static_cast<int>(b.min.x <= a.max.x);
    const int y = static_cast<int>(a.min.y <= b.max.y) & static_cast<int>(b.min.y <= a.max.y);
    const int z = static_cast<int>(a.min.z <= b.max.z) & static_cast<int>(b.min.z <= a.max.z);
    return (x & y & z) != 0;
  }
  // A coordinate in cells to a cell in 0..n-1; NaN goes to 0.
  static int32_t CellIndex(float cells, int32_t n) {
    if (!(cells >= 0.0f)) return 0;
    return cells >= static_cast<float>(n) ? n - 1 : static_cast<int32_t>(cells);
  }
  int32_t CellOf(float x, float z) const;
  void ChooseCells();
  void SortByCell();

  std::vector<CastEntry> entries_;  // as added
  // The entries once built, as indices into entries_: the oversize ones
  // first, then cell by cell, row by row; their bounds beside them in the
  // same order, so that a query reads only bounds until one overlaps. The
  // entries themselves stay where they were added: a rebuild after every
  // step copies a word per entry, not the entry.
  std::vector<uint32_t> order_;
  std::vector<Aabb> bounds_;
  std::vector<uint32_t> cellStart_;  // cell c holds order_[cellStart_[c] .. cellStart_[c + 1])
  uint32_t oversizeCount_ = 0;
  uint32_t layers_ = 0;
  // Scratch of Build, kept to spare the allocations.
  std::vector<int32_t> cellOfEntry_;  // -1 for oversize entries
  std::vector<uint32_t> counts_;
  std::vector<uint32_t> fill_;
  std::vector<float> widths_;
  Aabb extent_;             // of every entry's bounds
  glm::vec2 origin_{0.0f};  // x/z of cell (0, 0)'s corner
  float invCellSize_ = 1.0f;
  float looseness_ = 0.0f;  // how far an entry may reach out of its cell
  int32_t columns_ = 0;     // along x
  int32_t rows_ = 0;        // along z
};

template <class Fn>
void CastGrid::ForEachOverlapping(const Aabb& region, Fn&& fn) const {
  if (order_.empty() || !region.Overlaps(extent_)) return;
  for (uint32_t k = 0; k < oversizeCount_; ++k) {
    if (Overlap(bounds_[k], region)) fn(entries_[order_[k]]);
  }
  const float x0 = (region.min.x - looseness_ - origin_.x) * invCellSize_;
  const float x1 = (region.max.x + looseness_ - origin_.x) * invCellSize_;
  const float z0 = (region.min.z - looseness_ - origin_.y) * invCellSize_;
  const float z1 = (region.max.z + looseness_ - origin_.y) * invCellSize_;
  const int32_t cx0 = CellIndex(x0, columns_);
  const int32_t cx1 = CellIndex(x1, columns_);
  const int32_t cz0 = CellIndex(z0, rows_);
  const int32_t cz1 = CellIndex(z1, rows_);
  for (int32_t cz = cz0; cz <= cz1; ++cz) {
    // A row's cells are adjacent in order_: one run from the first to the last.
    const uint32_t begin = cellStart_[static_cast<size_t>(cz * columns_ + cx0)];
    const uint32_t end = cellStart_[static_cast<size_t>(cz * columns_ + cx1 + 1)];
    for (uint32_t k = begin; k < end; ++k) {
      if (Overlap(bounds_[k], region)) fn(entries_[order_[k]]);
    }
  }
}

}  // namespace engine::physics
