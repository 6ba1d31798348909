#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace engine::render {

// The start colour of a particle effect: one colour, or a random pick
// between two colours (two equal colours draw every particle in that colour).
struct ParticleStartColor {
  enum class Mode : uint8_t { Color, TwoColors };
  Mode mode = Mode::Color;
  Color colorMin{1, 1, 1, 1};
  Color colorMax{1, 1, 1, 1};

  static ParticleStartColor Single(const Color& c) { return {Mode::Color, c, c}; }
  static ParticleStartColor Two(const Color& a, const Color& b) { return {Mode::TwoColors, a, b}; }
  bool operator==(const ParticleStartColor&) const = default;
};

// How a particle's lifetime is drawn at emission: one constant
// (startLifetime), or at random between two constants (startLifetime and
// startLifetimeMax).
enum class ParticleCurveMode : uint8_t { Constant, TwoConstants };

// A simple CPU particle effect: emits while playing (a rate per second and an
// optional burst at the start of each cycle), particles fly out from the
// object, live startLifetime seconds of game time and die. Drawn later by the
// renderer from Particles().
class ParticleSystem : public Component {
 public:
  float duration = 1;
  bool looping = true;
  bool playOnAwake = false;
  float startLifetime = 0.5f;
  ParticleCurveMode startLifetimeMode = ParticleCurveMode::Constant;
  float startLifetimeMax = 0.5f;
  float startSpeed = 2;
  float startSize = 0.2f;
  float rateOverTime = 20;
  int burstCount = 0;
  int maxParticles = 200;
  float shapeRadius = 0.3f;
  float gravity = 0;
  Color startColor{1, 1, 1, 1};

  static void Reflect(FieldBuilder<ParticleSystem>& f);

  struct Particle {
    glm::vec3 position;
    glm::vec3 velocity;
    float age;
    float lifetime;
    Color color;
  };

  void Awake() override;
  // Known to the scene's drawing system while enabled (no-op headless).
  void OnEnable() override;
  void Update() override;
  void OnDisable() override;

  void Play();
  // Stops emitting; particles alive keep flying until they die.
  void Stop();
  // Stops emitting and removes every particle.
  void Clear();
  bool IsPlaying() const { return playing_; }
  // Playing, or some particle still alive.
  bool IsAlive() const { return playing_ || !particles_.empty(); }

  const ParticleStartColor& StartColor() const { return color_; }
  void SetStartColor(const ParticleStartColor& c) {
    color_ = c;
    ++startColorWrites_;
  }
  // How often the start colour was written (writes are not free on a GPU
  // effect, so callers skip equal values).
  int StartColorWrites() const { return startColorWrites_; }

  const std::vector<Particle>& Particles() const { return particles_; }

 private:
  void Emit(int count);

  ParticleStartColor color_;
  std::vector<Particle> particles_;
  bool playing_ = false;
  int startColorWrites_ = 0;
  float time_ = 0;
  float emitDebt_ = 0;
};

}  // namespace engine::render

template <>
struct engine::EnumNames<engine::render::ParticleCurveMode> {
  static constexpr std::array<std::pair<const char*, engine::render::ParticleCurveMode>, 2> kNames{
      {{"Constant", engine::render::ParticleCurveMode::Constant},
       {"TwoConstants", engine::render::ParticleCurveMode::TwoConstants}}};
};
