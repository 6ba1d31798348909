#include "engine/physics/CastGrid.h"

#include <algorithm>
#include <cmath>

namespace engine::physics {
namespace {

// A cell is this many times the typical body's half width: a short cast
// then looks at two or three cells a side.
constexpr float kCellsPerHalfWidth = 4.0f;
constexpr float kMinCellSize = 0.25f;
// Keeps the grid small however far apart the bodies are; the cells grow instead.
constexpr int32_t kMaxCellsPerAxis = 256;

float HalfWidth(const Aabb& b) { return 0.5f * std::max(b.max.x - b.min.x, b.max.z - b.min.z); }

float TypicalHalfWidth(const std::vector<CastEntry>& entries, std::vector<float>& scratch) {
  scratch.clear();
  for (const CastEntry& e : entries) scratch.push_back(HalfWidth(e.bounds));
  const auto middle = scratch.begin() + static_cast<std::ptrdiff_t>(scratch.size() / 2);
  std::nth_element(scratch.begin(), middle, scratch.end());
  return *middle;
}

int32_t CellsAlong(float length, float cellSize) {
  return static_cast<int32_t>(std::floor(length / cellSize)) + 1;
}

}  // namespace

void CastGrid::Clear() {
  entries_.clear();
  order_.clear();
  oversize_.clear();
  columns_ = rows_ = 0;
}

int32_t CastGrid::CellOf(float x, float z) const {
  return CellIndex((z - origin_.y) * invCellSize_, rows_) * columns_ +
         CellIndex((x - origin_.x) * invCellSize_, columns_);
}

void CastGrid::Build() {
  order_.clear();
  oversize_.clear();
  columns_ = rows_ = 0;
  if (entries_.empty()) return;
  extent_ = entries_.front().bounds;
  for (const CastEntry& e : entries_) {
    extent_.min = glm::min(extent_.min, e.bounds.min);
    extent_.max = glm::max(extent_.max, e.bounds.max);
  }
  float cellSize = std::max(kMinCellSize, kCellsPerHalfWidth * TypicalHalfWidth(entries_, widths_));
  const float sizeX = extent_.max.x - extent_.min.x;
  const float sizeZ = extent_.max.z - extent_.min.z;
  cellSize = std::max({cellSize, sizeX / (kMaxCellsPerAxis - 1), sizeZ / (kMaxCellsPerAxis - 1)});
  if (!std::isfinite(cellSize)) cellSize = std::max(sizeX, sizeZ);  // bounds beyond any grid
  invCellSize_ = std::isfinite(cellSize) && cellSize > 0.0f ? 1.0f / cellSize : 0.0f;
  looseness_ = 0.5f * cellSize;
  origin_ = {extent_.min.x, extent_.min.z};
  columns_ = invCellSize_ > 0.0f ? std::min(CellsAlong(sizeX, cellSize), kMaxCellsPerAxis) : 1;
  rows_ = invCellSize_ > 0.0f ? std::min(CellsAlong(sizeZ, cellSize), kMaxCellsPerAxis) : 1;

  // Counting sort by cell: counts, then starts, then places.
  const auto cells = static_cast<size_t>(columns_) * static_cast<size_t>(rows_);
  cellStart_.assign(cells + 1, 0);
  cellOfEntry_.resize(entries_.size());
  for (size_t i = 0; i < entries_.size(); ++i) {
    const Aabb& b = entries_[i].bounds;
    if (!(HalfWidth(b) <= looseness_)) {
      cellOfEntry_[i] = -1;
      oversize_.push_back(static_cast<uint32_t>(i));
      continue;
    }
    cellOfEntry_[i] = CellOf(0.5f * (b.min.x + b.max.x), 0.5f * (b.min.z + b.max.z));
    ++cellStart_[static_cast<size_t>(cellOfEntry_[i]) + 1];
  }
  for (size_t c = 0; c < cells; ++c) cellStart_[c + 1] += cellStart_[c];
  order_.resize(entries_.size() - oversize_.size());
  fill_.assign(cellStart_.begin(), cellStart_.end() - 1);
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (cellOfEntry_[i] >= 0) order_[fill_[static_cast<size_t>(cellOfEntry_[i])]++] = static_cast<uint32_t>(i);
  }
}

}  // namespace engine::physics
