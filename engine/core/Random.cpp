#include "engine/core/Random.h"

#include <glm/geometric.hpp>

#include "engine/core/EngineContext.h"

namespace engine {

// xoshiro128** seeded through splitmix64: fast, small state, good quality.
struct RandomGenerator {
  uint32_t s[4] = {0x9E3779B9u, 0x243F6A88u, 0xB7E15162u, 0x71374491u};

  static uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

  uint32_t Next() {
    uint32_t result = Rotl(s[1] * 5, 7) * 9;
    uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 11);
    return result;
  }

  void Seed(uint64_t seed) {
    for (auto& word : s) {
      seed += 0x9E3779B97F4A7C15ull;
      uint64_t z = seed;
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
      word = static_cast<uint32_t>(z ^ (z >> 31));
    }
  }
};

namespace {
RandomGenerator& Gen() { return EngineContext::Current().Get<RandomGenerator>(); }
}  // namespace

void Random::InitState(uint64_t seed) { Gen().Seed(seed); }

float Random::Value() { return Stream().Value(); }

float Random::Range(float min, float max) { return Stream().Range(min, max); }

int Random::Range(int min, int maxExclusive) { return Stream().Range(min, maxExclusive); }

Random::Stream::Stream() : generator_(&Gen()) {}

float Random::Stream::Value() {
  // 24 random bits over 2^24 - 1 steps, so both 0 and 1 can come out.
  return static_cast<float>(generator_->Next() >> 8) / 16777215.0f;
}

float Random::Stream::Range(float min, float max) { return min + (max - min) * Value(); }

int Random::Stream::Range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
  uint64_t pick = (uint64_t{generator_->Next()} * span) >> 32;
  return static_cast<int>(min + static_cast<int64_t>(pick));
}

glm::vec3 Random::InsideUnitSphere() {
  for (;;) {
    glm::vec3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

}  // namespace engine
