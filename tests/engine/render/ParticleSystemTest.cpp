#include "engine/render/ParticleSystem.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/RegisterRender.h"

namespace engine::render {
namespace {

class ParticleSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Time::ResetForNewRun();
    Random::InitState(7);
    RegisterRenderComponents();
    engine.ResetScene("particles");
  }
  // A burst of `count` particles from an effect at (0, 1, 0) that emits
  // nothing over time.
  ParticleSystem& Burst(int count, float gravity) {
    GameObject& o = engine.ActiveScene().CreateObject("Effect");
    o.transform().SetPosition({0, 1, 0});
    auto* fx = o.AddComponent<ParticleSystem>();
    fx->burstCount = count;
    fx->rateOverTime = 0;
    fx->startLifetime = 5;
    fx->gravity = gravity;
    fx->Play();
    return *fx;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Tick(1.0f / 60);
  }
  Engine engine;
};

// Effects such as the gathering puff spray up and out from their object and
// never downward into the ground.
TEST_F(ParticleSystemTest, WithoutGravityEveryParticleRises) {
  ParticleSystem& fx = Burst(200, 0);
  ASSERT_EQ(fx.Particles().size(), 200u);
  std::vector<float> startY;
  for (const auto& p : fx.Particles()) {
    EXPECT_GE(p.position.y, 1.0f);
    EXPECT_GE(p.velocity.y, 0.0f);
    startY.push_back(p.position.y);
  }
  Frames(30);
  ASSERT_EQ(fx.Particles().size(), 200u);
  float risen = 0;
  for (size_t i = 0; i < startY.size(); ++i) {
    EXPECT_GE(fx.Particles()[i].position.y, startY[i]);
    risen += fx.Particles()[i].position.y - startY[i];
  }
  // Directions are spread over the upper half sphere: on average well up.
  EXPECT_GT(risen / 200, 0.3f);
}

TEST_F(ParticleSystemTest, GravityPullsParticlesDownAtItsRate) {
  ParticleSystem& fx = Burst(50, 9.81f);
  std::vector<float> startVy;
  for (const auto& p : fx.Particles()) startVy.push_back(p.velocity.y);
  Frames(60);
  ASSERT_EQ(fx.Particles().size(), 50u);
  for (size_t i = 0; i < startVy.size(); ++i) EXPECT_NEAR(fx.Particles()[i].velocity.y, startVy[i] - 9.81f, 1e-3f);
}

}  // namespace
}  // namespace engine::render
