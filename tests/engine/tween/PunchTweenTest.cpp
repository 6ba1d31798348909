/*
 * Checks the punch, a swing that leaves its start and comes back to it, first as a bare shape and
 * then as a running tween. Profile reduces the shape to its extremes and zero crossings, which the
 * shape tests hold against vibrato and elasticity. The last test drives a scale through the tween
 * manager and expects it back exactly.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <glm/vec3.hpp>

#include "engine/tween/Punch.h"
#include "engine/tween/TweenManager.h"
#include "tests/engine/tween/TweenTestFixture.h"

namespace engine::tween::testing {
namespace {

// Samples the punch shape and describes the motion it makes.
struct PunchProfile {
  float highest = 0.0f;
  // Stays 0 when no sample falls below the start.
  float lowest = 0.0f;
  int crossings = 0;  // times the value passes through its start
};

PunchProfile Profile(int vibrato, float elasticity) {
  PunchProfile profile;
  float previous = 0.0f;
  for (int i = 1; i < 1000; ++i) {
    const float value = PunchShape(static_cast<float>(i) / 1000.0f, vibrato, elasticity);
    profile.highest = std::max(profile.highest, value);
    profile.lowest = std::min(profile.lowest, value);
    if ((previous > 0.0f && value < 0.0f) || (previous < 0.0f && value > 0.0f)) ++profile.crossings;
    // Zero samples are skipped so that a crossing landing on one still counts: +0.2, 0, -0.1 is
    // one crossing.
    if (value != 0.0f) previous = value;
  }
  return profile;
}

TEST(PunchShape, GoesOutByTheWholePunchAndSwingsBackByTheElasticity) {
  struct Case {
    int vibrato;
    float elasticity;
    int crossings;
  };
  // Crossings follow 2 * vibrato - 1: 1, 5 and 19. With elasticity 0.5 the deepest swing back must
  // lie between 0.15 and 0.5.
  for (const Case& c : {Case{1, 1.0f, 1}, Case{3, 1.0f, 5}, Case{10, 0.5f, 19}}) {
    const PunchProfile profile = Profile(c.vibrato, c.elasticity);
    EXPECT_NEAR(profile.highest, 1.0f, 1e-3f) << c.vibrato;
    EXPECT_GT(-profile.lowest, 0.3f * c.elasticity) << c.vibrato;
    EXPECT_LE(-profile.lowest, c.elasticity) << c.vibrato;
    EXPECT_EQ(profile.crossings, c.crossings) << c.vibrato;
  }
}

TEST(PunchShape, WithoutElasticityItNeverPassesTheStart) {
  const PunchProfile profile = Profile(4, 0.0f);
  EXPECT_EQ(profile.lowest, 0.0f);
  EXPECT_NEAR(profile.highest, 1.0f, 1e-3f);
}

using PunchTweenTest = TweenTest;

TEST_F(PunchTweenTest, EndsExactlyWhereItStarted) {
  glm::vec3 scale(0.7f, 1.0f, 1.3f);
  const glm::vec3 start = scale;
  float furthest = 0.0f;
  tweens
      .Punch([&] { return scale; }, [&](const glm::vec3& v) { scale = v; }, glm::vec3(0.3f), 1.5f, 1,
             1.0f)
      .SetEase(Ease::Linear)
      .OnUpdate([&] { furthest = std::max(furthest, scale.x - start.x); });
  Advance(1.5f);
  EXPECT_EQ(scale, start);
  // At its furthest x has gone from 0.7 to about 1.0.
  EXPECT_NEAR(furthest, 0.3f, 0.01f);
  EXPECT_EQ(tweens.LiveCount(), 0u);
}

}  // namespace
}  // namespace engine::tween::testing
