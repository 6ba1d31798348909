#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

namespace engine {

struct RandomGenerator;  // the engine context's stream, private to Random.cpp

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

}  // namespace engine
