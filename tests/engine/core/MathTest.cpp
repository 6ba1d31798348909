#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Random.h"

namespace engine {
namespace {

TEST(MathTest, RoundsHalvesToEven) {
  const std::pair<double, double> cases[] = {{10.0, 10},   {10.2, 10},   {10.7, 11}, {10.5, 10}, {11.5, 12},
                                             {-10.5, -10}, {-11.5, -12}, {0.5, 0},   {1.5, 2},   {2.5, 2}};
  for (auto [in, out] : cases) EXPECT_EQ(math::RoundHalfEven(in), out) << in;
}

TEST(MathTest, EulerYawTurnsForwardToTheRight) {
  glm::vec3 f = math::EulerDegrees(0, 90, 0) * math::kForward;
  EXPECT_NEAR(f.x, 1, 1e-6);
  EXPECT_NEAR(f.z, 0, 1e-6);
  // Converting there and back must keep 200 as it is, not return the equal turn of -160.
  glm::vec3 e = math::ToEulerDegrees(math::EulerDegrees(10, 200, 30));
  EXPECT_NEAR(e.x, 10, 1e-3);
  EXPECT_NEAR(e.y, 200, 1e-3);
  EXPECT_NEAR(e.z, 30, 1e-3);
}

// Yaw in whole degrees takes its turn from a table; the rotation must be the
// one the general form gives, to the bit, or seeded layouts would not replay.
TEST(MathTest, WholeDegreeYawIsTheGeneralRotationToTheBit) {
  const std::pair<float, float> tilts[] = {{0, 0}, {-20, 20}, {13.37f, -0.001f}, {-7.5f, 19.99f}, {90, -90}};
  auto same = [](const glm::quat& a, const glm::quat& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
  for (int y = -400; y <= 800; ++y)
    for (auto [x, z] : tilts)
      ASSERT_TRUE(same(math::EulerDegrees(x, y, z), math::EulerDegrees(x, static_cast<float>(y), z)))
          << x << " " << y << " " << z;
}

// The whole-degree form multiplies out only the products that are not zero;
// a tilt near or at zero, of either sign, must still give the general form's
// bits, zero signs included.
TEST(MathTest, WholeDegreeYawMatchesTheGeneralFormOverEveryTilt) {
  const float edges[] = {0.0f, -0.0f, 1e-30f, -1e-30f, 1e-12f, 1e-6f, -1e-6f, 180.0f, -180.0f, 360.0f, 1e30f};
  std::vector<float> tilts(std::begin(edges), std::end(edges));
  for (int k = 0; k <= 400; ++k) tilts.push_back(-20.0f + 40.0f * static_cast<float>(k) / 400.0f);
  auto same = [](const glm::quat& a, const glm::quat& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
  for (int y : {0, 1, 90, 179, 180, 181, 270, 359})
    for (float x : tilts)
      for (float z : tilts)
        ASSERT_TRUE(same(math::EulerDegrees(x, y, z), math::EulerDegrees(x, static_cast<float>(y), z)))
            << x << " " << y << " " << z;
}

// A row of rotations works its tilts out from a series: each must stay
// within a couple of units in the last place of the one-at-a-time form, over
// the layout's tilts and past them, where the row falls back to that form.
TEST(MathTest, ARowOfRotationsIsTheOneAtATimeFormToAUnitOrTwo) {
  std::vector<float> xs, zs;
  std::vector<int> ys;
  const float tilts[] = {0.0f,  -0.0f,  1e-30f, -1e-6f, -20.0f,  20.0f, 13.37f,
                         45.0f, -89.9f, 90.0f,  90.5f,  -135.0f, 400.0f};
  for (int y : {-30, 0, 1, 90, 179, 180, 359, 360, 725})
    for (float x : tilts)
      for (float z : tilts) xs.push_back(x), ys.push_back(y), zs.push_back(z);
  for (int k = 0; k <= 1000; ++k)  // the layout's range, densely
    xs.push_back(-20.0f + 0.04f * static_cast<float>(k)), ys.push_back(k % 360), zs.push_back(20.0f - 0.04f * k);
  std::vector<glm::quat> row(xs.size());
  math::EulerDegreesRow(xs, ys, zs, row.data());
  for (size_t i = 0; i < xs.size(); ++i) {
    const glm::quat one = math::EulerDegrees(xs[i], ys[i], zs[i]);
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(row[i][c], one[c], 2.5e-7f) << xs[i] << " " << ys[i] << " " << zs[i];
  }
}

TEST(MathTest, LookRotationAlignsForward) {
  glm::vec3 dir = glm::normalize(glm::vec3(1, 0, 1));
  glm::vec3 f = math::LookRotation(dir) * math::kForward;
  EXPECT_NEAR(glm::length(f - dir), 0, 1e-5);
  // A zero vector has no direction, so the answer is the identity rotation; glm takes w first.
  EXPECT_EQ(math::LookRotation(glm::vec3(0)), glm::quat(1, 0, 0, 0));
}

TEST(MathTest, FormatsFloatsShortest) {
  EXPECT_EQ(math::FormatFloat(0.6f), "0.6");
  EXPECT_EQ(math::FormatFloat(2.0f), "2");
  EXPECT_EQ(math::FormatFloat(0.5f + 1.0f / 15 * 1.5f), "0.6");
  // Seven significant digits turn 1.4000001 into 1.4, yet keep all of 0.003800409 below.
  EXPECT_EQ(math::FormatFloat(0.5f + 9.0f / 15 * 1.5f), "1.4");  // 1.4000001 as a float
  EXPECT_EQ(math::FormatFloat(0.003800409f), "0.003800409");
}

TEST(ColorTest, ParsesHtmlColours) {
  EXPECT_EQ(ParseHtmlColor("#FF8000"), (Color{1, 128 / 255.0f, 0, 1}));
  EXPECT_EQ(ParseHtmlColor("#f00"), (Color{1, 0, 0, 1}));
  EXPECT_EQ(ParseHtmlColor("#FF000080")->a, 128 / 255.0f);
  EXPECT_EQ(ParseHtmlColor("DarkBlue"), (Color{0, 0, 160 / 255.0f, 1}));
  for (const char* bad : {"", "#", "#12345", "#GG0000", "gray", "red ", "#123456789", "#FFFFFFFFFFFFFFFFFFFFFFFF"})
    EXPECT_FALSE(ParseHtmlColor(bad)) << bad;
}

TEST(RandomTest, RangesStayInBoundsAndReplayFromSeed) {
  Random::InitState(7);
  int first = Random::Range(0, 1000);
  bool sawMax = false;
  for (int i = 0; i < 10000; ++i) {
    // The int range leaves out its upper end, so 3 is the largest value; the float range below may
    // reach its own.
    int v = Random::Range(1, 4);
    EXPECT_GE(v, 1);
    EXPECT_LT(v, 4);
    float f = Random::Range(-20.0f, 20.0f);
    EXPECT_GE(f, -20.0f);
    EXPECT_LE(f, 20.0f);
    sawMax = sawMax || v == 3;
  }
  EXPECT_TRUE(sawMax);
  EXPECT_EQ(Random::Range(5, 5), 5);
  // The same seed must give the same first draw, even after thousands of others.
  Random::InitState(7);
  EXPECT_EQ(Random::Range(0, 1000), first);
}

// A layout draws through a held stream while the components it wakes may
// draw through the static calls: both take the next numbers of one sequence.
TEST(RandomTest, AHeldStreamDrawsTheSameSequenceAsTheStaticCalls) {
  Random::InitState(11);
  std::vector<float> plain;
  for (int i = 0; i < 50; ++i) {
    plain.push_back(static_cast<float>(Random::Range(1, 101)));
    plain.push_back(Random::Range(-20.0f, 20.0f));
    plain.push_back(Random::Value());
  }
  Random::InitState(11);
  std::vector<float> mixed;
  Random::Stream dice;
  for (int i = 0; i < 50; ++i) {
    mixed.push_back(static_cast<float>(dice.Range(1, 101)));
    mixed.push_back(i % 2 ? dice.Range(-20.0f, 20.0f) : Random::Range(-20.0f, 20.0f));
    mixed.push_back(dice.Value());
  }
  EXPECT_EQ(mixed, plain);
  EXPECT_EQ(dice.Range(3, 3), 3);
}

}  // namespace
}  // namespace engine
