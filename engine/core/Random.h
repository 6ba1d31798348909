#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

namespace engine {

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
};

}  // namespace engine
