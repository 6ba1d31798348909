#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

namespace engine {

// xoshiro128** seeded through splitmix64: fast, small state, good quality.
// The engine context holds one; reach it through Random, not directly. It is
// in the header so that a Stream's draws inline into the loops that make
// thousands of them.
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

  void Seed(uint64_t seed);
};

// The engine-global random generator (main thread only). Seedable, so
// headless runs replay exactly.
class Random {
 public:
  static void InitState(uint64_t seed);
  // Uniform float in [min, max], both ends included.
  static float Range(float min, float max);
  // Uniform integer in [min, max); min when max <= min.
  static int Range(int min, int maxExclusive);
  // Uniform float in [0, 1], both ends included.
  static float Value();
  // Uniform point inside the unit sphere.
  static glm::vec3 InsideUnitSphere();

  // The generator held for a run of draws, for loops that draw thousands of
  // times (a layout): the same numbers as the calls above, from the same
  // sequence they draw from, without looking the generator up each time.
  // Keep it within one engine context, and no longer than the loop.
  class Stream {
   public:
    Stream();
    float Range(float min, float max);
    int Range(int min, int maxExclusive);
    float Value();

   private:
    RandomGenerator* generator_;
  };
};

inline float Random::Stream::Value() {
  // 24 random bits over 2^24 - 1 steps, so both 0 and 1 can come out.
  return static_cast<float>(generator_->Next() >> 8) / 16777215.0f;
}

inline float Random::Stream::Range(float min, float max) { return min + (max - min) * Value(); }

inline int Random::Stream::Range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
  uint64_t pick = (uint64_t{generator_->Next()} * span) >> 32;
  return static_cast<int>(min + static_cast<int64_t>(pick));
}

}  // namespace engine
