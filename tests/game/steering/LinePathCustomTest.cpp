// Paths: distances, positions along the path, nearest segments and edits.

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "game/steering/LinePathCustom.h"
#include "game/steering/MovementAIRigidbodyCustom.h"

namespace steering_test {
namespace {

using game::LinePathCustom;

// Each axis has its own tolerance, so a failure shows which one is off.
void ExpectVec(const glm::vec3& actual, const glm::vec3& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// (0, 0, 0) -> (10, 0, 0) -> (10, 0, 10)
LinePathCustom Corner() { return LinePathCustom({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}}); }

TEST(LinePath, DistancesAccumulateIn3D) {
  const LinePathCustom path = Corner();
  // Each entry is the length of path before that node: 0, then 10 along x, then 10 more along z.
  // The last one equals maxDist.
  EXPECT_EQ(path.distances, (std::vector<float>{0, 10, 20}));
  EXPECT_FLOAT_EQ(path.maxDist, 20);
  EXPECT_EQ(path.Length(), 3);
  ExpectVec(path.EndNode(), {10, 0, 10});
}

TEST(LinePath, GetPositionWrapsOnceWhenLoopingAndClampsOtherwise) {
  struct Case {
    float param;
    bool loop;
    glm::vec3 expected;
  };
  // On this path of length 20, a looping 25 becomes 5 and a looping -5 becomes 15, which is (10,
  // 0, 5). At 45 one wrap leaves 25, still too far, so it clamps to the end; -45 becomes -25 and
  // clamps to the start. Exactly 20 does not wrap, so the end node can be reached while looping.
  const Case cases[] = {
      {10, false, {10, 0, 0}},  {10, true, {10, 0, 0}},   {20, false, {10, 0, 10}}, {20, true, {10, 0, 10}},
      {25, true, {5, 0, 0}},    {25, false, {10, 0, 10}}, {-5, true, {10, 0, 5}},   {-5, false, {0, 0, 0}},
      {45, true, {10, 0, 10}},  // one wrap only, then clamped
      {3.71f, false, {3.71f, 0, 0}}, {0, false, {0, 0, 0}},
      {-45, true, {0, 0, 0}},  // more than a lap behind the start clamps to it
  };
  const LinePathCustom path = Corner();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "param " << c.param << (c.loop ? " loop" : " open"));
    ExpectVec(path.GetPosition(c.param, c.loop), c.expected);
  }
}

TEST(LinePath, ANodeSharedByTwoSegmentsBelongsToTheOneStartingThere) {
  const LinePathCustom path = Corner();
  game::MovementAIRigidbodyCustom walker;
  // The corner is at distance 0 from both segments, so the tie goes to the later one. The
  // parameter is 10 either way, being the end of one and the start of the other.
  EXPECT_EQ(path.GetClosestSegment({10, 0, 0}), 1);
  EXPECT_FLOAT_EQ(path.GetParam({10, 0, 0}, walker), 10);
  EXPECT_EQ(path.GetClosestSegment({3, 0, 1}), 0);
  EXPECT_NEAR(path.GetParam({3, 0, 1}, walker), 3, 1e-5f);
  // The point lies beside the second segment, 4 along it, and that segment starts at 10: 10 + 4 =
  // 14.
  EXPECT_NEAR(path.GetParam({11, 0, 4}, walker), 14, 1e-5f);
  EXPECT_NEAR(path.GetParam({-3, 0, 0}, walker), 0, 1e-5f);  // before the start
}

// A walking unit measures how far along a sloped segment it is in the
// horizontal plane, and scales the full 3D length.
TEST(LinePath, WalkersMeasureSlopedSegmentsHorizontally) {
  const LinePathCustom slope({{0, 0, 0}, {10, 10, 0}});
  game::MovementAIRigidbodyCustom walker;
  game::MovementAIRigidbodyCustom flyer;
  flyer.canFly = true;
  // The segment is 14.1421 long, the root of 200. Seen from above, x = 5 is half of 10, so the
  // walker is halfway. The flyer projects in 3D, 50 / 200, and is a quarter of the way.
  EXPECT_NEAR(slope.GetParam({5, 0, 0}, walker), 0.5f * 14.1421f, 1e-3f);
  EXPECT_NEAR(slope.GetParam({5, 0, 0}, flyer), 0.25f * 14.1421f, 1e-3f);
}

TEST(LinePath, RemovingAndReversingRecomputeDistances) {
  LinePathCustom removed = Corner();
  // Without the corner the path runs straight from start to end, so its length drops from 20 to
  // about 14.14.
  removed.RemoveNode(1);
  ASSERT_EQ(removed.Length(), 2);
  ExpectVec(removed[0], {0, 0, 0});
  ExpectVec(removed[1], {10, 0, 10});
  EXPECT_NEAR(removed.maxDist, 14.1421f, 1e-3f);

  LinePathCustom reversed = Corner();
  reversed.ReversePath();
  ExpectVec(reversed[0], {10, 0, 10});
  ExpectVec(reversed.EndNode(), {0, 0, 0});
  // Both legs are 10 long, so the distances read the same in either direction; they are still
  // measured from the new start.
  EXPECT_EQ(reversed.distances, (std::vector<float>{0, 10, 20}));
}

// Writing a node leaves the distances stale until CalcDistances.
TEST(LinePath, WritingANodeWaitsForCalcDistances) {
  LinePathCustom path = Corner();
  // The second leg grows from 10 to 20, yet maxDist stays at 20 until the distances are worked out
  // again and it becomes 30. Code that edits nodes has to make that call before it asks for
  // positions or parameters.
  path[2] = {10, 0, 20};
  EXPECT_FLOAT_EQ(path.maxDist, 20);
  path.CalcDistances();
  EXPECT_FLOAT_EQ(path.maxDist, 30);
  // 25 is now inside the path: 10 along x and 15 along z. With the old distances it would have
  // been past the end.
  ExpectVec(path.GetPosition(25), {10, 0, 15});
}

}  // namespace
}  // namespace steering_test
