/*
 * Simulates particles on the CPU and registers the system with the scene's RenderWorld while
 * enabled. Play starts the clock with a burst; each Update then ages and moves the living
 * particles, drops the expired ones and emits new ones through Emit. Stop ends emission only, so
 * living particles finish their lifetimes, whereas Clear and disabling remove them at once.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/RenderWorld.h"

namespace engine::render {

void ParticleSystem::Reflect(FieldBuilder<ParticleSystem>& f) {
  f.Field("duration", &ParticleSystem::duration)
      .Field("looping", &ParticleSystem::looping)
      .Field("playOnAwake", &ParticleSystem::playOnAwake)
      .Field("startLifetime", &ParticleSystem::startLifetime)
      .Field("startLifetimeMode", &ParticleSystem::startLifetimeMode)
      .Field("startLifetimeMax", &ParticleSystem::startLifetimeMax)
      .Field("startSpeed", &ParticleSystem::startSpeed)
      .Field("startSize", &ParticleSystem::startSize)
      .Field("rateOverTime", &ParticleSystem::rateOverTime)
      .Field("burstCount", &ParticleSystem::burstCount)
      .Field("maxParticles", &ParticleSystem::maxParticles)
      .Field("shapeRadius", &ParticleSystem::shapeRadius)
      .Field("gravity", &ParticleSystem::gravity)
      .Field("startColor", &ParticleSystem::startColor);
}

void ParticleSystem::Awake() {
  // Must come before Play, whose burst already reads color_.
  color_ = ParticleStartColor::Single(startColor);
  if (playOnAwake) Play();
}

void ParticleSystem::Play() {
  if (playing_) return;
  playing_ = true;
  time_ = 0;
  emitDebt_ = 0;
  Emit(burstCount);
}

void ParticleSystem::Stop() { playing_ = false; }

void ParticleSystem::Clear() {
  playing_ = false;
  particles_.clear();
}

void ParticleSystem::OnEnable() {
  if (RenderWorld* world = RenderWorld::Of(scene())) world->Register(*this);
}

void ParticleSystem::OnDisable() {
  particles_.clear();
  if (RenderWorld* world = RenderWorld::Of(scene())) world->Unregister(*this);
}

void ParticleSystem::Emit(int count) {
  glm::vec3 origin = transform().Position();
  // Particles beyond maxParticles are dropped, not postponed.
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
    glm::vec3 dir = Random::InsideUnitSphere();
    // Mirrors the lower half of the ball upwards. The same vector scales offset and speed, so
    // particles starting nearer the centre are slower.
    dir.y = std::abs(dir.y);
    Color c = color_.mode == ParticleStartColor::Mode::TwoColors && Random::Value() < 0.5f ? color_.colorMax
                                                                                           : color_.colorMin;
    float lifetime =
        startLifetimeMode == ParticleCurveMode::TwoConstants
            ? Random::Range(std::min(startLifetime, startLifetimeMax), std::max(startLifetime, startLifetimeMax))
            : startLifetime;
    particles_.push_back({origin + dir * shapeRadius, dir * startSpeed, 0, lifetime, c});
  }
}

void ParticleSystem::Update() {
  if (!playing_ && particles_.empty()) return;
  float dt = Time::DeltaTime();
  for (auto& p : particles_) {
    p.age += dt;
    // Velocity changes before position, so this frame's gravity already affects the move.
    p.velocity.y -= gravity * dt;
    p.position += p.velocity * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  if (!playing_) return;
  time_ += dt;
  // Carries fractions of a particle between frames: at rate 10 and dt 0.25 the debt is 2.5, so 2
  // are emitted and 0.5 stays; the next frame reaches 3.0 and emits 3.
  emitDebt_ += rateOverTime * dt;
  int n = static_cast<int>(emitDebt_);
  emitDebt_ -= static_cast<float>(n);
  Emit(n);
  if (time_ >= duration) {
    if (looping) {
      // Keeps the overshoot so loops do not drift: with duration 5, a time of 5.02 continues from
      // 0.02.
      time_ -= duration;
      Emit(burstCount);
    } else {
      playing_ = false;
    }
  }
}

}  // namespace engine::render
