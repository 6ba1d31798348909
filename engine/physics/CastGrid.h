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

#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/physics/Aabb.h"
#include "engine/physics/ScaledShape.h"

namespace engine::physics {

// Two cache lines, on a line's boundary: what a query reads of every entry
// it is handed (the bounds, the filter's fields, a ball's centre and
// radius) sits in the first.
struct alignas(64) CastEntry {
  Aabb bounds;
  uint32_t slot = 0;  // the world's slot index
  uint32_t layerBit = 0;
  bool isTrigger = false;
  bool alignedBox = false;  // a box along the world's axes
  bool ball = false;        // a sphere, or a capsule whose cap centres coincide
  WorldShape shape;         // type Mesh: cast through Bullet instead
};
static_assert(sizeof(CastEntry) == 128);

class CastGrid {
 public:
  // Empties the grid, keeping its memory; then Add each body and Build.
  void Clear();
  void Add(const CastEntry& entry) { entries_.push_back(entry); }
  // A new entry, to be filled in place: the movers' grid takes one per
  // mover every step, and an entry is two cache lines to copy.
  CastEntry& Add() { return entries_.emplace_back(); }
  void Build();

  // Every entry's layer bit, or'd: a cast whose mask misses them all can
  // pass the whole grid by.
  uint32_t Layers() const { return layers_; }

  // Calls fn(const CastEntry&) once for every entry whose bounds overlap the
  // region, in no particular order. fn must not change the grid.
  template <class Fn>
  void ForEachOverlapping(const Aabb& region, Fn&& fn) const;

 private:
  // A coordinate in cells to a cell in 0..n-1; NaN goes to 0.
  static int32_t CellIndex(float cells, int32_t n) {
    if (!(cells >= 0.0f)) return 0;
    return cells >= static_cast<float>(n) ? n - 1 : static_cast<int32_t>(cells);
  }
  int32_t CellOf(float x, float z) const;
  void ChooseCells();
  void SortByCell();
  // Four floats or four lane masks, as GCC and Clang lay out for SSE or NEON.
  using Lanes = float __attribute__((vector_size(16)));
  using Mask = int32_t __attribute__((vector_size(16)));
  // A query's region, each coordinate four times over: made once for all
  // the runs the query visits.
  struct RegionLanes {
    Lanes min[3];
    Lanes max[3];
  };
  // Calls fn for the entries order_[begin .. end) whose bounds overlap the
  // region, in that order.
  template <class Fn>
  void VisitRun(uint32_t begin, uint32_t end, const RegionLanes& region, Fn& fn) const;

  std::vector<CastEntry> entries_;  // as added
  // The entries once built, as indices into entries_: the oversize ones
  // first, then cell by cell, row by row; their bounds beside them in the
  // same order (lanes_), so that a query reads only bounds until one overlaps. The
  // entries themselves stay where they were added: a rebuild after every
  // step copies a word per entry, not the entry.
  std::vector<uint32_t> order_;
  // The bounds in order_'s order, one array per coordinate: min x, y, z,
  // then max x, y, z, stride_ apart in lanes_. A query tests four entries
  // at once; each array has three spare lanes at its end, so that the four
  // read from a run's last entry stay inside it.
  std::vector<float> lanes_;
  size_t stride_ = 0;
  const float* Lane(int coordinate) const { return lanes_.data() + static_cast<size_t>(coordinate) * stride_; }
  std::vector<uint32_t> cellStart_;  // cell c holds order_[cellStart_[c] .. cellStart_[c + 1])
  uint32_t oversizeCount_ = 0;
  uint32_t layers_ = 0;
  // Scratch of Build, kept to spare the allocations.
  std::vector<int32_t> cellOfEntry_;  // -1 for oversize entries
  std::vector<float> widths_;         // the finite entries' half widths, reordered
  std::vector<float> halfWidths_;     // each entry's, infinite for bounds not finite
  Aabb extent_;                       // of every entry's bounds
  glm::vec2 origin_{0.0f};            // x/z of cell (0, 0)'s corner
  float invCellSize_ = 1.0f;
  float looseness_ = 0.0f;  // how far an entry may reach out of its cell
  int32_t columns_ = 0;     // along x
  int32_t rows_ = 0;        // along z
};

template <class Fn>
inline void CastGrid::VisitRun(uint32_t begin, uint32_t end, const RegionLanes& region, Fn& fn) const {
  // Four entries' bounds against the region in one go: GCC and Clang lay
  // these out as one vector compare per coordinate (SSE, NEON), where one
  // entry at a time costs six scalar compares and a branch.
  for (uint32_t k = begin; k < end; k += 4) {
    Mask in = Mask{} - 1;
    for (int axis = 0; axis < 3; ++axis) {
      Lanes lo, hi;
      std::memcpy(&lo, Lane(axis) + k, sizeof lo);
      std::memcpy(&hi, Lane(axis + 3) + k, sizeof hi);
      in &= (lo <= region.max[axis]) & (region.min[axis] <= hi);
    }
    uint32_t hits = static_cast<uint32_t>((in[0] & 1) | (in[1] & 2) | (in[2] & 4) | (in[3] & 8));
    if (end - k < 4) hits &= (1u << (end - k)) - 1u;  // lanes past the run
    for (; hits != 0; hits &= hits - 1u) fn(entries_[order_[k + static_cast<uint32_t>(std::countr_zero(hits))]]);
  }
}

template <class Fn>
void CastGrid::ForEachOverlapping(const Aabb& region, Fn&& fn) const {
  if (order_.empty() || !region.Overlaps(extent_)) return;
  const RegionLanes lanes{{Lanes{} + region.min.x, Lanes{} + region.min.y, Lanes{} + region.min.z},
                          {Lanes{} + region.max.x, Lanes{} + region.max.y, Lanes{} + region.max.z}};
  VisitRun(0, oversizeCount_, lanes, fn);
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
    VisitRun(begin, end, lanes, fn);
  }
}

}  // namespace engine::physics
