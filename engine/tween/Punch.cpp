#include "engine/tween/Punch.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::tween {

float PunchShape(float t, int vibrato, float elasticity) {
  if (!(t > 0.0f) || t >= 1.0f) return 0.0f;
  const int oscillations = std::max(vibrato, 1);
  const float swingBack = std::clamp(elasticity, 0.0f, 1.0f);
  // Full height up to the first peak, so the value really goes out by the
  // whole punch; from there the swings shrink linearly to nothing at t = 1.
  const float firstPeak = 0.25f / static_cast<float>(oscillations);
  const float amplitude = t <= firstPeak ? 1.0f : (1.0f - t) / (1.0f - firstPeak);
  float wave = std::sin(2.0f * std::numbers::pi_v<float> * static_cast<float>(oscillations) * t);
  if (wave < 0.0f) wave *= swingBack;
  return amplitude * wave;
}

}  // namespace engine::tween
