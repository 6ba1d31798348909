#include "engine/physics/CastGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace engine::physics {
namespace {

// A cell is this many times the typical body's half width, so that it
// holds the typical body whole: a short cast then looks at two or three
// cells a side. A little over two: bodies of one size differ in width by
// rounding, and the wider half of a crowd must not go to the oversize list
// that every query reads.
constexpr float kCellsPerHalfWidth = 2.0f * (1.0f + 1.0f / 64.0f);
constexpr float kMinCellSize = 0.25f;
// Keeps the grid small however far apart the bodies are; the cells grow instead.
constexpr int32_t kMaxCellsPerAxis = 256;

bool IsFinite(const Aabb& b) {
  for (int i = 0; i < 3; ++i) {
    if (!std::isfinite(b.min[i]) || !std::isfinite(b.max[i])) return false;
  }
  return true;
}

float HalfWidth(const Aabb& b) { return 0.5f * std::max(b.max.x - b.min.x, b.max.z - b.min.z); }

// The median of the widths, reordering them.
float Median(std::vector<float>& widths) {
  if (widths.empty()) return 0.0f;
  const auto middle = widths.begin() + static_cast<std::ptrdiff_t>(widths.size() / 2);
  std::nth_element(widths.begin(), middle, widths.end());
  return *middle;
}

int32_t CellsAlong(float length, float cellSize) { return static_cast<int32_t>(std::floor(length / cellSize)) + 1; }

}  // namespace

void CastGrid::Clear() {
  entries_.clear();
  layers_ = 0;
  order_.clear();
  lanes_.clear();
  oversizeCount_ = 0;
  columns_ = rows_ = 0;
}

int32_t CastGrid::CellOf(float x, float z) const {
  return CellIndex((z - origin_.y) * invCellSize_, rows_) * columns_ +
         CellIndex((x - origin_.x) * invCellSize_, columns_);
}

void CastGrid::Build() {
  order_.clear();
  lanes_.clear();
  oversizeCount_ = 0;
  columns_ = rows_ = 0;
  if (entries_.empty()) return;
  ChooseCells();
  SortByCell();
}

void CastGrid::ChooseCells() {
  extent_ = entries_.front().bounds;
  // The cells cover the finite bounds only: a body flung to infinity (or
  // made of NaN) lands on the oversize list instead of stretching every cell.
  Aabb cover{glm::vec3(std::numeric_limits<float>::max()), glm::vec3(-std::numeric_limits<float>::max())};
  // One pass over the entries for the extent, the cover and the widths: the
  // movers' grid is built every step, and its entries do not stay in cache
  // from one pass to the next. halfWidths_ keeps each entry's for
  // SortByCell, infinite for bounds that are not finite.
  widths_.clear();
  halfWidths_.resize(entries_.size());
  for (size_t i = 0; i < entries_.size(); ++i) {
    const Aabb& b = entries_[i].bounds;
    extent_.min = glm::min(extent_.min, b.min);
    extent_.max = glm::max(extent_.max, b.max);
    if (IsFinite(b)) {
      cover.min = glm::min(cover.min, b.min);
      cover.max = glm::max(cover.max, b.max);
      halfWidths_[i] = HalfWidth(b);
      widths_.push_back(halfWidths_[i]);
    } else {
      halfWidths_[i] = std::numeric_limits<float>::infinity();
    }
  }
  if (!(cover.min.x <= cover.max.x)) cover = Aabb{};  // nothing finite: one cell
  float cellSize = std::max(kMinCellSize, kCellsPerHalfWidth * Median(widths_));
  const float sizeX = cover.max.x - cover.min.x;
  const float sizeZ = cover.max.z - cover.min.z;
  cellSize = std::max({cellSize, sizeX / (kMaxCellsPerAxis - 1), sizeZ / (kMaxCellsPerAxis - 1)});
  invCellSize_ = 1.0f / cellSize;
  looseness_ = 0.5f * cellSize;
  origin_ = {cover.min.x, cover.min.z};
  columns_ = std::min(CellsAlong(sizeX, cellSize), kMaxCellsPerAxis);
  rows_ = std::min(CellsAlong(sizeZ, cellSize), kMaxCellsPerAxis);
}

// A counting sort by cell, the oversize entries ahead of all cells. One
// array serves as the counts, the places to fill and the cells' starts:
// bucket 0 holds the oversize entries and bucket c + 1 cell c, and once
// every entry is placed each bucket's count has become where the next
// bucket starts, which is cellStart_ exactly.
void CastGrid::SortByCell() {
  const auto cells = static_cast<size_t>(columns_) * static_cast<size_t>(rows_);
  cellStart_.assign(cells + 1, 0);
  cellOfEntry_.resize(entries_.size());
  for (size_t i = 0; i < entries_.size(); ++i) {
    const Aabb& b = entries_[i].bounds;
    cellOfEntry_[i] =
        halfWidths_[i] <= looseness_ ? CellOf(0.5f * (b.min.x + b.max.x), 0.5f * (b.min.z + b.max.z)) : -1;
    ++cellStart_[static_cast<size_t>(cellOfEntry_[i] + 1)];
  }
  // The counts to where each bucket starts.
  uint32_t start = 0;
  for (uint32_t& bucket : cellStart_) start += std::exchange(bucket, start);
  order_.resize(entries_.size());
  // Three spare lanes: a run's last four may start at its last entry.
  stride_ = entries_.size() + 3;
  lanes_.assign(6 * stride_, 0.0f);
  float* lanes[6];
  for (int c = 0; c < 6; ++c) lanes[c] = lanes_.data() + static_cast<size_t>(c) * stride_;
  layers_ = 0;
  for (size_t i = 0; i < entries_.size(); ++i) {
    const uint32_t k = cellStart_[static_cast<size_t>(cellOfEntry_[i] + 1)]++;
    order_[k] = static_cast<uint32_t>(i);
    const Aabb& b = entries_[i].bounds;
    for (int axis = 0; axis < 3; ++axis) {
      lanes[axis][k] = b.min[axis];
      lanes[axis + 3][k] = b.max[axis];
    }
    layers_ |= entries_[i].layerBit;
  }
  oversizeCount_ = cellStart_[0];
}

}  // namespace engine::physics
