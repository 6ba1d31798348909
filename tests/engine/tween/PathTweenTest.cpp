#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "engine/tween/CatmullRomPath.h"
#include "engine/tween/TweenManager.h"
#include "tests/engine/tween/TweenTestFixture.h"

namespace engine::tween::testing {
namespace {

// A thrown leaf's flight: from the carrier, over a raised middle point, to
// the machine; the middle point is off the straight line in all three axes.
const std::vector<glm::vec3> kFlight = {{0.0f, 1.0f, 0.0f}, {3.0f, 5.0f, -2.0f}, {6.0f, 0.5f, 4.0f}};

TEST(CatmullRomPath, PassesExactlyThroughEveryWaypoint) {
  const CatmullRomPath path(kFlight, 10);
  for (std::size_t i = 0; i < kFlight.size(); ++i) {
    const glm::vec3 at = path.PointAt(path.DistanceAtWaypoint(i) / path.Length());
    EXPECT_LT(glm::distance(at, kFlight[i]), 1e-4f) << "waypoint " << i;
  }
}

// Equal shares of time cover equal distances, as closely as the sample table
// allows; walked by the curve's own parameter they would differ by half.
TEST(CatmullRomPath, MovesAtNearlyConstantSpeed) {
  struct Case {
    int resolution;
    float tolerance;  // of one step's length
  };
  for (const Case& c : {Case{10, 0.08f}, Case{40, 0.02f}}) {
    const CatmullRomPath path(kFlight, c.resolution);
    const int steps = 50;
    const float expected = path.Length() / steps;
    glm::vec3 previous = path.PointAt(0.0f);
    for (int i = 1; i <= steps; ++i) {
      const glm::vec3 point = path.PointAt(static_cast<float>(i) / steps);
      EXPECT_NEAR(glm::distance(previous, point), expected, c.tolerance * expected)
          << "resolution " << c.resolution << ", step " << i;
      previous = point;
    }
  }
}

TEST(CatmullRomPath, DegenerateInputsStayOnTheirPoints) {
  const CatmullRomPath single({{1.0f, 2.0f, 3.0f}}, 10);
  EXPECT_EQ(single.PointAt(0.5f), glm::vec3(1.0f, 2.0f, 3.0f));
  EXPECT_EQ(single.Length(), 0.0f);

  const CatmullRomPath line({{0.0f, 0.0f, 0.0f}, {4.0f, 0.0f, 0.0f}}, 4);
  EXPECT_NEAR(line.Length(), 4.0f, 1e-5f);
  const glm::vec3 quarter = line.PointAt(0.25f);
  EXPECT_NEAR(quarter.x, 1.0f, 1e-4f);
  EXPECT_EQ(quarter.y, 0.0f);
}

using PathTweenTest = TweenTest;

TEST_F(PathTweenTest, FliesThroughItsWaypointsAndLandsOnTheLast) {
  glm::vec3 leaf(-9.0f);  // the path starts at its first waypoint, not here
  std::vector<glm::vec3> visited;
  tweens.Path([&](const glm::vec3& p) { leaf = p; }, kFlight, 0.5f, 10)
      .SetEase(Ease::Linear)
      .OnUpdate([&] { visited.push_back(leaf); });
  Advance(0.5f, 0.001f);

  ASSERT_FALSE(visited.empty());
  EXPECT_LT(glm::distance(visited.front(), kFlight.front()), 0.05f);
  float closestToMiddle = 1e9f;
  for (const glm::vec3& p : visited)
    closestToMiddle = std::min(closestToMiddle, glm::distance(p, kFlight[1]));
  EXPECT_LT(closestToMiddle, 0.05f);
  EXPECT_EQ(leaf, kFlight.back());
}

}  // namespace
}  // namespace engine::tween::testing
