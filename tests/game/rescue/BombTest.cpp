// The bomb's pieces: bounces, relaunch, a blast without a registry, the
// camera shake, and the clean-up of one-shot effects.

#include <gtest/gtest.h>

#include "engine/camera/VirtualCamera.h"
#include "engine/core/Log.h"
#include "engine/render/ParticleSystem.h"
#include "game/rescue/BombController.h"
#include "game/rescue/CameraShaker.h"
#include "game/rescue/ExplosiveObstacleController.h"
#include "game/rescue/ParticleDestroyHelper.h"
#include "tests/game/rescue/RescueWorld.h"

namespace rescue_test {
namespace {

// One row of the bounce table. The normal may have any non-zero length, since the test normalises
// it before the call.
struct BounceCase {
  const char* name;
  glm::vec3 dir, normal, expected;
};

class Bounce : public ::testing::TestWithParam<BounceCase> {};

// The direction is mirrored at the wall, then kept flat and at unit length. For SlopedWall,
// mirroring (0, 0, 1) gives about (0, 0.8, -0.6); without its height and scaled back to length 1
// that is (0, 0, -1). A zero direction must come out as zero, where plain normalising would divide
// by zero.
TEST_P(Bounce, LeavesInTheMirroredHorizontalDirectionAtUnitLength) {
  const BounceCase& c = GetParam();
  const glm::vec3 out = game::BombController::Bounce(c.dir, glm::normalize(c.normal));
  EXPECT_NEAR(out.x, c.expected.x, 1e-5f);
  EXPECT_EQ(out.y, 0.0f);
  EXPECT_NEAR(out.z, c.expected.z, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Table, Bounce,
                         ::testing::Values(BounceCase{"WallFacingSouth", {0.6f, 0, 0.8f}, {0, 0, -1}, {0.6f, 0, -0.8f}},
                                           BounceCase{"HeadOn", {-1, 0, 0}, {1, 0, 0}, {1, 0, 0}},
                                           // A tilted normal still gives a flat unit direction.
                                           BounceCase{"SlopedWall", {0, 0, 1}, {0, 0.5f, -1}, {0, 0, -1}},
                                           BounceCase{"StraightUpLeavesNothing", {0, 0, 0}, {0, 1, 0}, {0, 0, 0}}),
                         [](const auto& c) { return std::string(c.param.name); });

class Bomb : public RescueWorld {};

// While the bomb slows down, its circle grows from DefaultScale towards MaxScale. The second
// launch comes in the middle of the first, so any slowdown or growth carried over would show. Left
// alone for 3.1 s, the bomb has stopped and the circle is at full size.
TEST_F(Bomb, EveryLaunchStartsFromTheLaunchSpeedAndTheSmallCircle) {
  game::BombController& b = bomb();
  const float launch = b.Speed();
  b.StartMoving({1, 0, 0});
  Seconds(1.5f);
  EXPECT_LT(b.Speed(), launch);
  engine::GameObject* circle = b.circle.Get();
  EXPECT_GT(circle->transform().LocalScale().x, b.DefaultScale.x);
  EXPECT_NEAR(circle->transform().Position().y, game::BombController::floorHeight, 1e-5f);
  EXPECT_NEAR(circle->transform().Position().x, b.transform().Position().x, 1e-4f) << "the circle follows";
  b.StartMoving({-1, 0, 0});
  EXPECT_EQ(b.Speed(), launch);
  EXPECT_EQ(circle->transform().LocalScale(), b.DefaultScale);
  Seconds(3.1f);
  EXPECT_EQ(b.Speed(), 0.0f) << "slowed to a stop";
  EXPECT_EQ(circle->transform().LocalScale(), b.MaxScale);
}

// The barrel stands only 1.5 units from the bomb, so it is the absent registry, not the distance,
// that spares it. The bomb still switches itself off.
TEST_F(Bomb, WithoutAnObstacleRegistryABlastSetsOffNoBarrel) {
  game::BombController& b = bomb();
  auto* barrel = scene().FindObjectOfType<game::ExplosiveObstacleController>();
  b.transform().SetPosition(barrel->transform().Position() + glm::vec3(-1.5f, 0, 0));
  Frames(1);
  b.Detonate();
  Seconds(1);
  EXPECT_FALSE(b.gameObject().ActiveSelf());
  EXPECT_TRUE(barrel->gameObject().ActiveSelf());
}

TEST_F(Bomb, AShakeSetsTheCameraNoiseGainsAndPutsThemBackAfterItsDuration) {
  auto* cam = scene().FindObjectOfType<engine::camera::VirtualCamera>();
  auto* shaker = scene().FindWithTag("VCam1")->GetComponent<game::CameraShaker>();
  EXPECT_EQ(cam->amplitudeGain, 0.1f) << "idle from the first frame on";
  EXPECT_EQ(cam->frequencyGain, 1.0f);
  // Both later reads are measured from this one start time. They sit on either side of half a
  // second, so the shake has to end between 0.45 and 0.55 s.
  const double start = Now();
  shaker->ShakeCamera(0.5f);
  EXPECT_EQ(cam->amplitudeGain, 0.5f);
  EXPECT_EQ(cam->frequencyGain, 10.0f);
  Until(start + 0.45);
  EXPECT_EQ(cam->amplitudeGain, 0.5f);
  Until(start + 0.55);
  EXPECT_EQ(cam->amplitudeGain, 0.1f);
  EXPECT_EQ(cam->frequencyGain, 1.0f);
}

TEST_F(Bomb, OneShotEffectsAreRemovedAfterTheirLifeAndRandomLifetimesAreRefused) {
  engine::LogRecorder log;
  engine::GameObject& fx = scene().CreateObject("Fx");
  auto* ps = fx.AddComponent<engine::render::ParticleSystem>();
  ps->duration = 0.3f;
  ps->startLifetime = 0.5f;
  engine::GameObject& odd = scene().CreateObject("Odd");
  auto* oddPs = odd.AddComponent<engine::render::ParticleSystem>();
  // A lifetime drawn from a range gives no single moment for the removal, so the helper returns
  // false, logs the reason and leaves the object in place.
  oddPs->startLifetimeMode = engine::render::ParticleCurveMode::TwoConstants;

  EXPECT_FALSE(game::ParticleDestroyHelper::DestroyNotLoopParticleAfterLifeTime(odd));
  EXPECT_TRUE(log.Contains("ParticleDestroyHelper: illegal Particle System Curve Mode"));
  // Handles can be tested after an object is destroyed, when the plain references would dangle.
  engine::Handle<engine::GameObject> kept(odd), gone(fx);
  ASSERT_TRUE(game::ParticleDestroyHelper::DestroyNotLoopParticleAfterLifeTime(fx));
  // The effect's life is 0.3 + 0.5 = 0.8 s, so it must still exist at 0.7 s and be gone at 0.9 s.
  Seconds(0.7f);
  EXPECT_TRUE(gone) << "still within duration + lifetime";
  Seconds(0.2f);
  EXPECT_FALSE(gone);
  EXPECT_TRUE(kept);
}

// Comparing the object count of the whole scene finds a leftover effect without having to know its
// name. The check after two frames proves that an explosion was really created; otherwise the
// final equality would mean nothing.
TEST_F(Bomb, ABarrelsExplosionRemovesItselfOnceBurntOut) {
  auto* barrel = scene().FindObjectOfType<game::ExplosiveObstacleController>();
  const size_t before = scene().ObjectCount();
  barrel->Detonate();
  Frames(2);
  EXPECT_GT(scene().ObjectCount(), before);
  Seconds(1.5f);
  EXPECT_EQ(scene().ObjectCount(), before);
}

}  // namespace
}  // namespace rescue_test
