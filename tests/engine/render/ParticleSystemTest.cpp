/*
 * Plays particle effects made of one burst, with the steady rate set to 0, and checks how long the
 * particles and the effect last.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/ParticleSystem.h"
#include "tests/engine/render/RenderFixture.h"

namespace engine::render {
namespace {

using ParticleSystemTest = RenderFixture;

TEST_F(ParticleSystemTest, LifetimesAreOneConstantOrDrawnBetweenTwo) {
  GameObject& fx = scene().CreateObject("Fx");
  auto* effect = fx.AddComponent<ParticleSystem>();
  effect->rateOverTime = 0;
  effect->burstCount = 50;
  effect->startLifetime = 0.4f;
  // Ignored until the mode is TwoConstants: the first burst must live exactly 0.4 s.
  effect->startLifetimeMax = 1.2f;
  effect->Play();
  for (const auto& p : effect->Particles()) EXPECT_EQ(p.lifetime, 0.4f);

  // Clears the first burst, whose 0.4 would otherwise count as the shortest lifetime drawn.
  effect->Clear();
  effect->startLifetimeMode = ParticleCurveMode::TwoConstants;
  effect->Play();
  float shortest = 10, longest = 0;
  for (const auto& p : effect->Particles()) {
    shortest = std::min(shortest, p.lifetime);
    longest = std::max(longest, p.lifetime);
  }
  EXPECT_GE(shortest, 0.4f);
  EXPECT_LE(longest, 1.2f);
  EXPECT_GT(longest - shortest, 0.3f) << "drawn, not one value";
}

TEST_F(ParticleSystemTest, AOneShotEffectIsAliveUntilItsLastParticleDies) {
  GameObject& fx = scene().CreateObject("Fx");
  auto* effect = fx.AddComponent<ParticleSystem>();
  effect->looping = false;
  effect->duration = 0.2f;
  effect->rateOverTime = 0;
  effect->burstCount = 5;
  effect->startLifetime = 0.5f;
  effect->Play();
  for (int i = 0; i < 18; ++i) Frame();  // 0.3 s of 1/60
  EXPECT_FALSE(effect->IsPlaying()) << "done emitting after its duration";
  EXPECT_TRUE(effect->IsAlive());
  // After these, 36 frames or 0.6 s have passed, more than the 0.5 s a particle lives. At 0.3 s
  // the 0.2 s of emission were over but the burst was not.
  for (int i = 0; i < 18; ++i) Frame();
  EXPECT_FALSE(effect->IsAlive());
}

}  // namespace
}  // namespace engine::render
