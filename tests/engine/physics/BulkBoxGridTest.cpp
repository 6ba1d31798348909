// The leaves' grid: laying a box afresh in one call leaves the grid exactly
// as switching it off, moving it, changing its layer and switching it on
// again would, down to the order queries meet the boxes in.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "engine/physics/BulkBoxGrid.h"
#include "tests/engine/physics/PhysicsScene.h"

namespace physics_test {
namespace {

OrientedBox Leaf(float x, float z, float yawDeg = 0.0f, const glm::vec3& half = {0.12f, 0.02f, 0.12f}) {
  return OrientedBox{{x, 1.38f, z}, glm::mat3_cast(Euler(10.0f, yawDeg, -5.0f)), half};
}

// What a query or a step can tell of the grid: the boxes met, in order, with
// their layers, and the counts and extent the queries cut short by.
std::string Seen(const BulkBoxGrid& grid) {
  std::string out;
  const Aabb everywhere{glm::vec3(-1e6f), glm::vec3(1e6f)};
  grid.ForEachOverlapping(
      everywhere, [&](int32_t i, const BulkBox& b) { out += std::to_string(i) + "/" + std::to_string(b.layer) + " "; });
  const Aabb& e = grid.Extent();
  out += "| triggers " + std::to_string(grid.TriggerCount()) + " extent " + std::to_string(e.min.x) + " " +
         std::to_string(e.min.z) + " " + std::to_string(e.max.x) + " " + std::to_string(e.max.z);
  return out;
}

void LayInFourCalls(BulkBoxGrid& grid, int32_t i, const OrientedBox& box, uint32_t layer) {
  grid.SetEnabled(i, false);
  grid.SetLayer(i, layer);
  grid.SetBox(i, box);
  grid.SetEnabled(i, true);
}

// Three leaves in one cell (2 first in its list, 0 last), one in the next
// cell, a wide one on the oversize list, a trigger, and one switched off.
void Fill(BulkBoxGrid& grid) {
  grid.Add(Leaf(0.1f, 0.1f), 0, 9, false, true);
  grid.Add(Leaf(0.2f, 0.3f, 40), 1, 9, false, true);
  grid.Add(Leaf(0.35f, 0.15f, 80), 2, 9, false, true);
  grid.Add(Leaf(0.7f, 0.1f), 3, 9, true, true);
  grid.Add(Leaf(1.5f, 1.5f, 0, {2.0f, 0.02f, 0.3f}), 4, 9, false, true);
  grid.Add(Leaf(2.1f, 0.2f), 5, 9, false, false);
}

struct LayCase {
  const char* name;
  int32_t index;
  OrientedBox box;
};

TEST(BulkBoxGrid, LayingAfreshLeavesTheGridAsTheFourCallsWould) {
  const LayCase cases[] = {
      {"first in its cell, staying there", 2, Leaf(0.3f, 0.2f, 15)},
      {"last in its cell, staying there", 0, Leaf(0.15f, 0.4f, 15)},
      {"in the middle of its cell, staying there", 1, Leaf(0.4f, 0.4f, 15)},
      {"to another used cell", 0, Leaf(0.8f, 0.3f, 15)},
      {"to a cell never used", 1, Leaf(-3.2f, 7.9f, 15)},
      {"a trigger, to another cell", 3, Leaf(0.2f, 0.2f, 15)},
      {"onto the oversize list", 1, Leaf(0.2f, 0.2f, 15, {1.5f, 0.02f, 0.2f})},
      {"off the oversize list", 4, Leaf(0.2f, 0.2f, 15)},
      {"along the oversize list", 4, Leaf(5.0f, 5.0f, 0, {2.0f, 0.02f, 0.3f})},
      {"switched off before", 5, Leaf(0.2f, 0.2f, 15)},
  };
  for (const LayCase& c : cases) {
    for (const uint32_t layer : {9u, 12u}) {
      BulkBoxGrid four, one;
      Fill(four);
      Fill(one);
      LayInFourCalls(four, c.index, c.box, layer);
      one.LayAfresh(c.index, c.box, layer);
      EXPECT_EQ(Seen(one), Seen(four)) << c.name << ", layer " << layer;
      EXPECT_EQ(one.Get(c.index).bounds.min, four.Get(c.index).bounds.min) << c.name;
      EXPECT_EQ(one.Get(c.index).bounds.max, four.Get(c.index).bounds.max) << c.name;
    }
  }
}

TEST(BulkBoxGrid, LayingTheOnlyEnabledBoxAfreshLetsGoOfWhereItWas) {
  BulkBoxGrid four, one;
  for (BulkBoxGrid* g : {&four, &one}) g->Add(Leaf(0, 0), 0, 9, false, true);
  LayInFourCalls(four, 0, Leaf(40, 40), 9);
  one.LayAfresh(0, Leaf(40, 40), 9);
  EXPECT_EQ(Seen(one), Seen(four));
  EXPECT_GT(one.Extent().min.x, 39.0f);
}

// A level's worth of re-layouts: leaves taken in order and laid on a grid of
// spots that shifts by a few leaves each time, as the dice skip spots, over
// enough cells that the table grows on the way.
TEST(BulkBoxGrid, RepeatedLayoutsInOneCallMatchTheFourCallsThroughout) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> yaw(0.0f, 360.0f);
  std::uniform_int_distribution<int> skip(0, 3);
  constexpr int kLeaves = 1500;
  constexpr int kColumns = 60;
  BulkBoxGrid four, one;
  for (int i = 0; i < kLeaves; ++i) {
    const OrientedBox box = Leaf(i % kColumns * 0.31f, i / kColumns * 0.31f);
    four.Add(box, i, 9, false, false);
    one.Add(box, i, 9, false, false);
  }
  for (int layout = 0; layout < 4; ++layout) {
    int spot = 0;
    for (int i = 0; i < kLeaves; ++i) {
      spot += 1 + (skip(rng) == 0 ? 1 : 0);
      const OrientedBox box = Leaf(spot % kColumns * 0.31f, spot / kColumns * 0.31f, yaw(rng));
      LayInFourCalls(four, i, box, 9);
      one.LayAfresh(i, box, 9);
    }
    ASSERT_EQ(Seen(one), Seen(four)) << "layout " << layout;
  }
}

// Boxes on both sides of the origin and across tile edges, some moved far
// off and back (so the cell tables grow and let go of empty cells), some
// switched off: a region query finds exactly the enabled boxes whose bounds
// overlap it.
TEST(BulkBoxGrid, ARegionFindsExactlyTheEnabledBoxesOverlappingIt) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> u(-6.0f, 6.0f);
  std::uniform_real_distribution<float> yaw(0.0f, 360.0f);
  BulkBoxGrid grid;
  std::vector<OrientedBox> boxes;
  std::vector<bool> enabled;
  for (int i = 0; i < 400; ++i) {
    boxes.push_back(Leaf(u(rng), u(rng), yaw(rng)));
    enabled.push_back(i % 7 != 0);
    grid.Add(boxes.back(), i, 9, false, enabled.back());
  }
  for (const float far : {5000.0f, -9000.0f}) {
    for (int i = 0; i < 400; i += 3) grid.LayAfresh(i, Leaf(far + i, -far - i), 9);
    for (int i = 0; i < 400; i += 3) {
      boxes[i] = Leaf(u(rng), u(rng), yaw(rng));
      enabled[i] = true;
      grid.LayAfresh(i, boxes[i], 9);
    }
  }
  for (int q = 0; q < 200; ++q) {
    const glm::vec3 lo(u(rng), 1.0f, u(rng));
    const Aabb region{lo, lo + glm::vec3(std::abs(u(rng)) * 0.3f, 1.0f, std::abs(u(rng)) * 0.3f)};
    std::vector<int32_t> found, expected;
    grid.ForEachOverlapping(region, [&](int32_t i, const BulkBox&) { found.push_back(i); });
    for (int32_t i = 0; i < 400; ++i)
      if (enabled[i] && boxes[i].Bounds().Overlaps(region)) expected.push_back(i);
    std::sort(found.begin(), found.end());
    ASSERT_EQ(found, expected) << "query " << q;
  }
}

// Boxes remember the list they hang from; when the tile table grows and
// drops a tile that emptied out, the tiles after it move down, and a box
// leaving a moved tile's list must still find that list's head.
TEST(BulkBoxGrid, BoxesLeaveTheirListsRightAfterTheTableDropsAnEmptyTile) {
  BulkBoxGrid grid;
  grid.Add(Leaf(0.1f, 0.1f), 0, 9, false, true);
  grid.Add(Leaf(10.1f, 0.1f), 1, 9, false, true);
  grid.Add(Leaf(10.2f, 0.2f), 2, 9, false, true);
  grid.LayAfresh(0, Leaf(10.3f, 0.3f), 9);  // its first tile is empty now; it heads the cell of 1 and 2
  for (int i = 3; i < 60; ++i) grid.Add(Leaf(20.0f + 3.0f * i, 0.1f), i, 9, false, true);
  grid.SetEnabled(0, false);
  grid.LayAfresh(2, Leaf(-7.0f, -7.0f), 9);
  std::vector<int32_t> found;
  grid.ForEachOverlapping(Aabb{{9.5f, 0.0f, -0.5f}, {11.0f, 3.0f, 1.0f}},
                          [&](int32_t i, const BulkBox&) { found.push_back(i); });
  EXPECT_EQ(found, std::vector<int32_t>{1});
  found.clear();
  grid.ForEachOverlapping(Aabb{{-7.5f, 0.0f, -7.5f}, {-6.5f, 3.0f, -6.5f}},
                          [&](int32_t i, const BulkBox&) { found.push_back(i); });
  EXPECT_EQ(found, std::vector<int32_t>{2});
}

}  // namespace
}  // namespace physics_test
