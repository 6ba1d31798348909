/*
 * Checks the easing curves by their properties rather than by stored tables of values. The
 * parameterized tests hold each listed ease to exact ends and to continuity beside them. The
 * others compare curves with each other or with linear, and look for overshoot where it belongs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "engine/tween/Ease.h"

namespace engine::tween {
namespace {

// The EveryEase tests run once for each entry, so an ease missing from this list escapes them.
constexpr std::array kAllEases = {
    Ease::Linear,   Ease::InQuad,     Ease::OutQuad,   Ease::InOutQuad,  Ease::InCubic,
    Ease::OutCubic, Ease::InOutCubic, Ease::InSine,    Ease::OutSine,    Ease::InOutSine,
    Ease::InBack,   Ease::OutBack,    Ease::OutBounce, Ease::OutElastic,
};

class EveryEase : public ::testing::TestWithParam<Ease> {};

TEST_P(EveryEase, MapsTheEndsExactlyAndClampsOutsideThem) {
  const Ease ease = GetParam();
  EXPECT_EQ(Evaluate(ease, 0.0f), 0.0f);
  EXPECT_EQ(Evaluate(ease, 1.0f), 1.0f);
  EXPECT_EQ(Evaluate(ease, -0.5f), 0.0f);
  EXPECT_EQ(Evaluate(ease, 1.5f), 1.0f);
}

// A step of 1e-4 may move the value by up to 0.01, so steep starts pass but a jump at either end
// fails.
TEST_P(EveryEase, IsContinuousNearBothEnds) {
  const Ease ease = GetParam();
  EXPECT_NEAR(Evaluate(ease, 1e-4f), 0.0f, 0.01f);
  EXPECT_NEAR(Evaluate(ease, 1.0f - 1e-4f), 1.0f, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Curves, EveryEase, ::testing::ValuesIn(kAllEases));

// An ease-out is its ease-in played backward: out(t) = 1 - in(1 - t).
TEST(Ease, OutCurvesMirrorTheirInCurves) {
  const std::array<std::array<Ease, 2>, 4> pairs = {{
      {Ease::InQuad, Ease::OutQuad},
      {Ease::InCubic, Ease::OutCubic},
      {Ease::InSine, Ease::OutSine},
      {Ease::InBack, Ease::OutBack},
  }};
  for (const auto& [in, out] : pairs) {
    // Starting at 0.05 keeps the samples off both ends: out(0.05) is compared with in(0.95).
    for (float t = 0.05f; t < 1.0f; t += 0.1f) {
      EXPECT_NEAR(Evaluate(out, t), 1.0f - Evaluate(in, 1.0f - t), 1e-5f) << "t=" << t;
    }
  }
}

TEST(Ease, InOutCurvesPassHalfwayAtHalfTime) {
  for (Ease ease : {Ease::InOutQuad, Ease::InOutCubic, Ease::InOutSine}) {
    EXPECT_NEAR(Evaluate(ease, 0.5f), 0.5f, 1e-6f);
    EXPECT_LT(Evaluate(ease, 0.25f), 0.25f);
    EXPECT_GT(Evaluate(ease, 0.75f), 0.75f);
  }
}

TEST(Ease, OnlyBackAndElasticLeaveTheUnitRange) {
  float outBackMax = 0.0f;
  float inBackMin = 0.0f;
  float elasticMax = 0.0f;
  for (float t = 0.0f; t <= 1.0f; t += 0.01f) {
    outBackMax = std::max(outBackMax, Evaluate(Ease::OutBack, t));
    inBackMin = std::min(inBackMin, Evaluate(Ease::InBack, t));
    elasticMax = std::max(elasticMax, Evaluate(Ease::OutElastic, t));
    const float bounce = Evaluate(Ease::OutBounce, t);
    EXPECT_GE(bounce, 0.0f);
    EXPECT_LE(bounce, 1.0f);
    EXPECT_LE(Evaluate(kDefaultEase, t), 1.0f);
  }
  // The extremes began at 0, so these need real overshoot: past the target by over 5% of the
  // change, or below the start by as much.
  EXPECT_GT(outBackMax, 1.05f);
  EXPECT_LT(inBackMin, -0.05f);
  EXPECT_GT(elasticMax, 1.05f);
}

// The samples leave out 0 and 1, where curve and linear meet and a strict comparison could not
// hold.
TEST(Ease, DefaultEaseStartsFastAndSettles) {
  // Ahead of linear all the way: most of the change happens early.
  for (float t = 0.1f; t < 1.0f; t += 0.1f) EXPECT_GT(Evaluate(kDefaultEase, t), t);
}

}  // namespace
}  // namespace engine::tween
