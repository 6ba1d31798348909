// The casts' grid hands over exactly the entries whose bounds overlap a
// region, each once, whatever the mix of sizes and however far apart.

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/physics/CastGrid.h"

namespace engine::physics {
namespace {

// The half sizes reach out on both sides of the centre: centre 10 with half 0.5 gives bounds from
// 9.5 to 10.5.
CastEntry EntryAt(uint32_t slot, const glm::vec3& centre, const glm::vec3& half) {
  CastEntry e;
  e.slot = slot;
  e.bounds = {centre - half, centre + half};
  return e;
}

// Sorting removes the grid's visiting order from the comparison. Duplicates are kept on purpose,
// so an entry handed over twice makes the result differ from the expected list.
std::vector<uint32_t> Found(const CastGrid& grid, const Aabb& region) {
  std::vector<uint32_t> slots;
  grid.ForEachOverlapping(region, [&](const CastEntry& e) { slots.push_back(e.slot); });
  std::sort(slots.begin(), slots.end());
  return slots;
}

// The reference answer: a plain scan over all entries with the box overlap test, listing each
// matching slot once.
std::vector<uint32_t> Expected(const std::vector<CastEntry>& entries, const Aabb& region) {
  std::vector<uint32_t> slots;
  for (const CastEntry& e : entries) {
    if (e.bounds.Overlaps(region)) slots.push_back(e.slot);
  }
  std::sort(slots.begin(), slots.end());
  return slots;
}

// Each mix strains the grid's layout in another way. In "crowd with walls" the big entries are 80
// wide in a yard only 60 across, while in "pillars and specks" the sizes differ by a factor of
// 200.
struct Crowd {
  const char* name;
  float spread;     // entries' centres within +-spread on x and z
  float smallHalf;  // most entries' half size
  float bigHalf;    // every tenth entry's half size
  bool farOutlier;  // one entry a long way off, stretching the grid
};

class CastGridCrowds : public ::testing::TestWithParam<Crowd> {};

TEST_P(CastGridCrowds, FindsExactlyTheOverlappingEntriesOnce) {
  const Crowd c = GetParam();
  // The seed is fixed, so a failing query number can be reproduced with the same build.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> pos(-c.spread, c.spread);
  std::uniform_real_distribution<float> height(-1.0f, 3.0f);
  std::vector<CastEntry> entries;
  for (uint32_t i = 0; i < 400; ++i) {
    // Slots 0, 10, 20 and so on get the big size, 40 of the 400. Only x and z vary in size; the
    // half height stays 0.5.
    const float half = i % 10 == 0 ? c.bigHalf : c.smallHalf;
    entries.push_back(EntryAt(i, {pos(rng), height(rng), pos(rng)}, {half, 0.5f, half}));
  }
  if (c.farOutlier) entries.push_back(EntryAt(400, {5000, 0, -3000}, {0.5f, 0.5f, 0.5f}));
  CastGrid grid;
  for (const CastEntry& e : entries) grid.Add(e);
  grid.Build();
  std::uniform_real_distribution<float> size(0.0f, 3.0f);
  for (int q = 0; q < 300; ++q) {
    // The corner is drawn from the same ranges as the entries' centres, so queries land among
    // them, and an extent near 0 makes the region almost flat on that axis.
    const glm::vec3 lo{pos(rng), height(rng), pos(rng)};
    const Aabb region{lo, lo + glm::vec3(size(rng), size(rng), size(rng))};
    ASSERT_EQ(Found(grid, region), Expected(entries, region)) << c.name << " query " << q;
  }
  // A region over everything, as a long ray's bounds are.
  const Aabb all{glm::vec3(-1e4f), glm::vec3(1e4f)};
  // Comparing counts is enough here: a missed entry lowers the count and a repeated one raises it.
  // The outlier at (5000, 0, -3000) lies within the region as well.
  EXPECT_EQ(Found(grid, all).size(), entries.size()) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Mixes, CastGridCrowds,
                         ::testing::Values(Crowd{"crowd", 30, 0.5f, 0.5f, false},
                                           Crowd{"crowd with walls", 30, 0.5f, 40, false},
                                           Crowd{"pillars and specks", 10, 0.01f, 2, false},
                                           Crowd{"far outlier", 30, 0.5f, 0.5f, true}),
                         [](const auto& param) {
                           // Test names may not contain spaces, so "far outlier" becomes
                           // "far_outlier".
                           std::string name = param.param.name;
                           std::replace(name.begin(), name.end(), ' ', '_');
                           return name;
                         });

TEST(CastGrid, RebuildsFromScratchAndEmptyFindsNothing) {
  CastGrid grid;
  // Building with no entries at all must work and leave a grid that can be queried.
  grid.Build();
  const Aabb region{glm::vec3(-1), glm::vec3(1)};
  EXPECT_TRUE(Found(grid, region).empty());
  grid.Add(EntryAt(3, {0, 0, 0}, glm::vec3(0.5f)));
  grid.Build();
  EXPECT_EQ(Found(grid, region), std::vector<uint32_t>{3});
  grid.Clear();
  grid.Add(EntryAt(4, {10, 0, 0}, glm::vec3(0.5f)));
  grid.Build();
  // Entry 4 starts at x = 9.5, outside this region, so anything found here would be entry 3
  // surviving the Clear.
  EXPECT_TRUE(Found(grid, region).empty());
  // The region has no thickness in y and z and reaches only 0.1 into the entry, from 9.5 to 9.6;
  // that still counts as an overlap.
  EXPECT_EQ(Found(grid, {{9, 0, 0}, {9.6f, 0, 0}}), std::vector<uint32_t>{4});
}

// A body flung to infinity or made of NaN must not take the others with it.
TEST(CastGrid, UnboundedEntriesLeaveTheOthersFindable) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  CastGrid grid;
  grid.Add(EntryAt(1, {0, 0, 0}, glm::vec3(0.5f)));
  grid.Add(EntryAt(2, {5, 0, 5}, glm::vec3(0.5f)));
  CastEntry flung;
  flung.slot = 3;
  flung.bounds = {glm::vec3(1e30f, 0, 0), glm::vec3(kInf, 1, 1)};
  grid.Add(flung);
  CastEntry broken;
  broken.slot = 4;
  // Every ordered comparison with NaN is false. No query below may report slot 4, nor lose the
  // entry it looks for.
  broken.bounds = {glm::vec3(nan), glm::vec3(nan)};
  grid.Add(broken);
  grid.Build();
  EXPECT_EQ(Found(grid, {{-0.1f, 0, -0.1f}, {0.1f, 0, 0.1f}}), std::vector<uint32_t>{1});
  EXPECT_EQ(Found(grid, {{4.9f, 0, 4.9f}, {5.1f, 0, 5.1f}}), std::vector<uint32_t>{2});
  // Even the flung entry stays findable. The region runs along y = z = 0, exactly on the entry's
  // lower bounds, so touching counts as overlapping.
  EXPECT_EQ(Found(grid, {{2e30f, 0, 0}, {3e30f, 0, 0}}), std::vector<uint32_t>{3});
}

}  // namespace
}  // namespace engine::physics
