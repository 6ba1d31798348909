// The vector and heading conventions every steering behaviour relies on.

#include <gtest/gtest.h>

#include <cmath>

#include <glm/glm.hpp>

#include "engine/core/MathUtil.h"
#include "game/steering/MathUtils.h"
#include "game/steering/SteeringBasicsCustom.h"
#include "game/steering/SteeringMath.h"

namespace steering_test {
namespace {

using game::MathUtils;
using game::SteeringBasicsCustom;
namespace sm = game::steering;

// Pins down the pure vector and angle helpers with tables of inputs and expected results, needing
// no world or physics step. Degenerate input such as a zero vector must give a defined result
// rather than a division by zero. The heading checks tie the degree, radian and quaternion forms
// to one convention, so a sign changed in just one of them fails here.
constexpr float kTol = 1e-4f;

void ExpectVec(const glm::vec3& actual, const glm::vec3& expected, float tol = kTol) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
}

TEST(CustomNormalize, ShortVectorsBecomeZeroAndOthersUnitLength) {
  struct Case {
    glm::vec3 in;
    glm::vec3 out;
  };
  // The rows straddle the cut-off: 0.00001 still gives zero, while 0.00002 is already scaled up to
  // full length.
  const Case cases[] = {
      {{0.000005f, 0, 0}, {0, 0, 0}},
      {{0.00001f, 0, 0}, {0, 0, 0}},  // exactly at the threshold: still zero
      {{0, 0, 0}, {0, 0, 0}},
      {{0.00002f, 0, 0}, {1, 0, 0}},
      {{3, 4, 0}, {0.6f, 0.8f, 0}},
      {{0, -2, 0}, {0, -1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "in (" << c.in.x << ", " << c.in.y << ", " << c.in.z << ")");
    ExpectVec(MathUtils::CustomNormalize(c.in), c.out);
  }
}

TEST(ClampAngle, AnglesAbove180ClampAsTheirNegatives) {
  struct Case {
    float angle, from, to, expected;
  };
  // 300 counts as -60, clamps to -10 and comes back as 350, but -30 clamps to the same -10 and
  // comes back as -10. The result is therefore not always in 0..360.
  const Case cases[] = {
      {350, -10, 10, 350}, {300, -10, 10, 350}, {20, -10, 10, 10},
      {5, -10, 10, 5},     {-30, -10, 10, -10}, {180, -10, 10, 10},  // 180 is not wrapped
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(MathUtils::ClampAngle(c.angle, c.from, c.to), c.expected) << c.angle;
}

TEST(Angle, IsUnsignedDegreesAndZeroForZeroVectors) {
  struct Case {
    glm::vec3 a, b;
    float degrees;
  };
  // Both +z and -z are 90 from +x, so the result cannot tell which side a vector lies on. Length
  // plays no part either, as the two parallel vectors of length 1 and 5 show.
  const Case cases[] = {
      {{1, 0, 0}, {0, 0, 1}, 90},   {{1, 0, 0}, {0, 0, -1}, 90}, {{1, 0, 0}, {-1, 0, 0}, 180},
      {{1, 0, 0}, {1, 0, 1}, 45},   {{0, 0, 0}, {1, 0, 0}, 0},   {{1, 0, 0}, {1e-9f, 0, 0}, 0},
      {{0, 1, 0}, {0, 5, 0}, 0},
  };
  for (const Case& c : cases) EXPECT_NEAR(sm::Angle(c.a, c.b), c.degrees, 1e-3f);
}

// The wall and slope checks compare cosines instead of taking the arc
// cosine; they must answer as the angle itself would, right at the bound
// too, where one float of cosine decides.
TEST(AngleBound, AnswersAsTheAngleItselfWould) {
  struct Case {
    float degrees;
    sm::AngleBound::Kind kind;
  };
  const Case cases[] = {
      {80, sm::AngleBound::kAbove},     {80, sm::AngleBound::kAtLeast},  {90, sm::AngleBound::kAbove},
      {80.01f, sm::AngleBound::kAbove}, {165, sm::AngleBound::kAbove},   {0, sm::AngleBound::kAbove},
      {0, sm::AngleBound::kAtLeast},    {180, sm::AngleBound::kAbove},   {180, sm::AngleBound::kAtLeast},
      {-5, sm::AngleBound::kAbove},     {200, sm::AngleBound::kAtLeast}, {std::nanf(""), sm::AngleBound::kAbove}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.kind == sm::AngleBound::kAbove ? "> " : ">= ") << c.degrees);
    const sm::AngleBound bound(c.degrees, c.kind);
    const auto expected = [&](const glm::vec3& a, const glm::vec3& b) {
      const float angle = sm::Angle(a, b);
      return c.kind == sm::AngleBound::kAbove ? angle > c.degrees : angle >= c.degrees;
    };
    // Unit vectors at the angle's own cosine and the floats either side of
    // it, then vectors of any length all round, the zero vector included.
    const float at = std::cos(c.degrees * sm::kDegToRad);
    for (float cosine = std::nextafter(at, -2.0f), k = 0; k < 64; ++k, cosine = std::nextafter(cosine, 2.0f)) {
      if (!(std::abs(cosine) <= 1)) continue;
      const glm::vec3 a{1, 0, 0};
      const glm::vec3 b{cosine, std::sqrt(1 - cosine * cosine), 0};
      EXPECT_EQ(bound.Holds(a, b), expected(a, b)) << "cosine " << cosine;
    }
    for (int i = 0; i <= 720; ++i) {
      const float t = static_cast<float>(i) * 0.25f * sm::kDegToRad;
      const glm::vec3 a{0, 2, 0};
      const glm::vec3 b{std::sin(t) * 0.7f, std::cos(t) * 0.7f, 0.001f * static_cast<float>(i % 3)};
      EXPECT_EQ(bound.Holds(a, b), expected(a, b)) << "step " << i;
    }
    EXPECT_EQ(bound.Holds({0, 0, 0}, {1, 0, 0}), expected({0, 0, 0}, {1, 0, 0}));
  }
}

// Turning to a heading is only a yaw: the same rotation to the bit as the
// engine's Euler form with zero pitch and roll.
TEST(YawRotation, IsTheEulerRotationToTheBit) {
  for (float yaw = -720; yaw <= 720; yaw += 0.37f) {
    const glm::quat expected = engine::math::EulerDegrees(0, yaw, 0);
    const glm::quat actual = sm::YawRotation(yaw);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(std::signbit(actual[i]), std::signbit(expected[i])) << "yaw " << yaw << " component " << i;
      EXPECT_EQ(actual[i], expected[i]) << "yaw " << yaw << " component " << i;
    }
  }
}

// Facing a direction without its angle must give the rotation its yaw
// gives, all the way round, near +-180 degrees where the yaw's sign turns on
// the sign of z's zero, and with a vertical part that plays no role.
TEST(FacingYawRotation, IsTheRotationOfTheDirectionsYaw) {
  const auto expectSame = [](const glm::vec3& d) {
    const glm::quat expected = sm::YawRotation(sm::YawOfDirection(d));
    const glm::quat actual = sm::FacingYawRotation(d);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-6f) << d.x << " " << d.y << " " << d.z;
  };
  for (int i = 0; i < 3600; ++i) {
    const float t = static_cast<float>(i) * 0.1f * sm::kDegToRad;
    expectSame({std::cos(t), 0, std::sin(t)});
    expectSame({std::cos(t) * 3, 0.5f, std::sin(t) * 3});
  }
  for (const glm::vec3 d :
       {glm::vec3(-1, 0, 0), glm::vec3(-1, 0, -0.0f), glm::vec3(-1, 0, 1e-30f), glm::vec3(-1, 0, -1e-30f),
        glm::vec3(1e-30f, 0, 1), glm::vec3(-1e-30f, 0, -1), glm::vec3(3e18f, 0, -1e18f), glm::vec3(-1e30f, 0, 1e30f)})
    expectSame(d);
}

// Straight up or down there is no horizontal part: the yaw is whatever
// atan2 makes of the zeros, and the rotation is exactly the one it gives.
TEST(FacingYawRotation, WithoutAHorizontalPartIsTheYawsRotationToTheBit) {
  for (const glm::vec3 d :
       {glm::vec3(0, 1, 0), glm::vec3(-0.0f, 1, 0), glm::vec3(0, -1, -0.0f), glm::vec3(-0.0f, -1, -0.0f)}) {
    const glm::quat expected = sm::YawRotation(sm::YawOfDirection(d));
    const glm::quat actual = sm::FacingYawRotation(d);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(actual[i], expected[i]);
      EXPECT_EQ(std::signbit(actual[i]), std::signbit(expected[i]));
    }
  }
}

TEST(TurnedHeading, IsTheHeadingOfTheTurnedOrientation) {
  for (const float turnDegrees : {45.0f, -45.0f, 0.0f, 170.0f}) {
    const sm::HeadingTurn turn(turnDegrees * sm::kDegToRad);
    for (int i = 0; i < 360; ++i) {
      const float t = static_cast<float>(i) * sm::kDegToRad;
      const glm::vec3 d{std::cos(t) * 2, -0.3f, std::sin(t) * 2};
      const float orientation = SteeringBasicsCustom::VectorToOrientation(d, true);
      ExpectVec(sm::TurnedHeading(d, turn), sm::HeadingOfOrientation(orientation + turn.radians), 1e-6f);
    }
  }
  // No horizontal part: the orientation is atan2's of the zeros.
  const sm::HeadingTurn turn(0.5f);
  EXPECT_EQ(sm::TurnedHeading({0, 1, 0}, turn), sm::HeadingOfOrientation(0.5f));
}

TEST(Projection, OntoZeroIsZeroAndOntoAPlaneDropsTheNormalPart) {
  ExpectVec(sm::Project({3, 4, 5}, {0, 0, 0}), {0, 0, 0});
  // The vector projected onto need not be of unit length: the dot product 8 over the squared
  // length 4 gives 2, and 2 * (0, 2, 0) is (0, 4, 0).
  ExpectVec(sm::Project({3, 4, 5}, {0, 2, 0}), {0, 4, 0});
  ExpectVec(sm::ProjectOnPlane({3, 4, 5}, {0, 2, 0}), {3, 0, 5});
  // A zero normal defines no plane, so nothing is removed and the vector comes back whole.
  ExpectVec(sm::ProjectOnPlane({3, 4, 5}, {0, 0, 0}), {3, 4, 5});
  EXPECT_FALSE(sm::IsNonZero({1e-6f, 0, 0}));
  EXPECT_TRUE(sm::IsNonZero({2e-5f, 0, 0}));
}

// Headings face local +x: the yaw of a direction, the direction of an
// orientation and the engine's rotation of +x must all agree.
TEST(Heading, DirectionsOrientationsAndRotationsAgree) {
  struct Case {
    glm::vec3 direction;
    float yawDegrees;
  };
  // A positive yaw turns +x toward -z, hence the minus sign for +z. Straight back is expected as
  // -180, not 180, since the comparison does not treat the two as equal.
  const Case cases[] = {
      {{1, 0, 0}, 0}, {{0, 0, 1}, -90}, {{0, 0, -1}, 90}, {{-1, 0, 0}, -180}, {{1, 0, 1}, -45},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.yawDegrees);
    EXPECT_NEAR(sm::YawOfDirection(c.direction), c.yawDegrees, 1e-3f);
    const glm::vec3 unit = glm::normalize(c.direction);
    ExpectVec(sm::YawRotation(c.yawDegrees) * glm::vec3(1, 0, 0), unit);
    ExpectVec(SteeringBasicsCustom::OrientationToVector(c.yawDegrees * sm::kDegToRad), unit);
    EXPECT_NEAR(SteeringBasicsCustom::VectorToOrientation(c.direction, true), c.yawDegrees * sm::kDegToRad, 1e-5f);
  }
  EXPECT_NEAR(SteeringBasicsCustom::VectorToOrientation({1, 0, 1}, true), -glm::pi<float>() / 4, 1e-6f);
  ExpectVec(SteeringBasicsCustom::OrientationToVector(-glm::pi<float>() / 4), {0.7071f, 0, 0.7071f});
  // In a flat scene the orientation is the angle in the x-y plane.
  EXPECT_NEAR(SteeringBasicsCustom::VectorToOrientation({0, 1, 0}, false), glm::pi<float>() / 2, 1e-6f);
  // -180 and 180 are the same heading; the Euler yaw reads it back in 0..360.
  EXPECT_NEAR(sm::YawOf(sm::YawRotation(-180)), 180, 1e-3f);
  EXPECT_NEAR(sm::YawOf(sm::YawRotation(-90)), 270, 1e-3f);
}

TEST(LerpAngle, TakesTheShorterWayRound) {
  // The result is not wrapped: 350 plus half of the 20 degree difference is 360, not 0. In the
  // other direction, 10 minus 10 gives 0.
  EXPECT_NEAR(sm::LerpAngle(350, 10, 0.5f), 360, 1e-3f);  // through 0, not 180
  EXPECT_NEAR(sm::LerpAngle(10, 350, 0.5f), 0, 1e-3f);
  EXPECT_NEAR(sm::LerpAngle(0, 90, 0.5f), 45, 1e-3f);
  // Without the clamp a fraction of 2 would overshoot to 180.
  EXPECT_NEAR(sm::LerpAngle(0, 90, 2.0f), 90, 1e-3f);  // the fraction is clamped
}

}  // namespace
}  // namespace steering_test
