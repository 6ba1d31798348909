#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/tween/EulerRotation.h"
#include "engine/tween/TweenManager.h"
#include "tests/engine/tween/TweenTestFixture.h"

namespace engine::tween::testing {
namespace {

constexpr float kTolerance = 1e-5f;

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected) {
  EXPECT_NEAR(actual.x, expected.x, kTolerance);
  EXPECT_NEAR(actual.y, expected.y, kTolerance);
  EXPECT_NEAR(actual.z, expected.z, kTolerance);
}

// Yaw in degrees, -180..180, of where the rotation turns the +x axis, read
// the way the game reads headings: yaw = -atan2(z, x).
float YawOf(const glm::quat& rotation) {
  const glm::vec3 x = rotation * glm::vec3(1.0f, 0.0f, 0.0f);
  return glm::degrees(-std::atan2(x.z, x.x));
}

TEST(EulerRotation, RollActsFirstThenPitchThenYaw) {
  // Each angle alone, by the right-hand rule about its own axis.
  ExpectNear(QuatFromEulerDegrees({0, 90, 0}) * glm::vec3(0, 0, 1), {1, 0, 0});
  ExpectNear(QuatFromEulerDegrees({90, 0, 0}) * glm::vec3(0, 1, 0), {0, 0, 1});
  ExpectNear(QuatFromEulerDegrees({0, 0, 90}) * glm::vec3(1, 0, 0), {0, 1, 0});
  // Together: +x rolls up to +y, pitches to +z, yaws to +x.
  ExpectNear(QuatFromEulerDegrees({90, 90, 90}) * glm::vec3(1, 0, 0), {1, 0, 0});
  // Were the roll applied last, +x would yaw to -z and the roll would leave it there.
  ExpectNear(QuatFromEulerDegrees({0, 90, 90}) * glm::vec3(1, 0, 0), {0, 1, 0});
}

using RotationTweenTest = TweenTest;

TEST_F(RotationTweenTest, TurnsTheShortWayAcrossZero) {
  glm::quat rotation = QuatFromEulerDegrees({0.0f, 350.0f, 0.0f});
  tweens
      .RotateTo([&] { return rotation; }, [&](const glm::quat& q) { rotation = q; }, {0.0f, 10.0f, 0.0f},
                1.0f)
      .SetEase(Ease::Linear);

  float largestTurn = 0.0f;
  for (int frame = 1; frame <= 10; ++frame) {
    Frame(0.1f);
    const float yaw = YawOf(rotation);
    largestTurn = std::max(largestTurn, std::abs(yaw));
    EXPECT_NEAR(yaw, -10.0f + 2.0f * static_cast<float>(frame), 1e-3f) << "frame " << frame;
  }
  EXPECT_LE(largestTurn, 10.0f + 1e-3f) << "never swings the long way past 180";
}

TEST_F(RotationTweenTest, AFullSpinTargetStraightensTheLeafOut) {
  // Thrown leaves turn to (spin, spin, spin) with spin = +-360: no rotation.
  glm::quat rotation = QuatFromEulerDegrees({-15.0f, 200.0f, 12.0f});
  tweens
      .RotateTo([&] { return rotation; }, [&](const glm::quat& q) { rotation = q; }, glm::vec3(-360.0f),
                0.5f)
      .SetEase(Ease::Linear);
  Advance(0.5f);
  ExpectNear(rotation * glm::vec3(1, 0, 0), {1, 0, 0});
  ExpectNear(rotation * glm::vec3(0, 1, 0), {0, 1, 0});
}

TEST_F(RotationTweenTest, OvershootingEasesStayUnitRotations) {
  glm::quat rotation(1.0f, 0.0f, 0.0f, 0.0f);
  tweens
      .RotateTo([&] { return rotation; }, [&](const glm::quat& q) { rotation = q; }, {0.0f, 90.0f, 0.0f},
                1.0f)
      .SetEase(Ease::OutBack);
  float furthest = 0.0f;
  for (int i = 0; i < 60; ++i) {
    Frame();
    EXPECT_NEAR(glm::length(rotation), 1.0f, 1e-5f);
    furthest = std::max(furthest, YawOf(rotation));
  }
  EXPECT_GT(furthest, 90.5f);
  EXPECT_NEAR(YawOf(rotation), 90.0f, 1e-3f);
}

}  // namespace
}  // namespace engine::tween::testing
