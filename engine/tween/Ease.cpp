#include "engine/tween/Ease.h"

#include <cmath>
#include <numbers>

namespace engine::tween {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// The classic overshoot of back curves: about 10% past the end.
constexpr float kBackOvershoot = 1.70158f;

float OutBounce(float t) {
  // Four parabolic hops of shrinking height, the last landing at t = 1.
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

float OutElastic(float t) {
  constexpr float period = 2.0f * kPi / 3.0f;
  return std::exp2(-10.0f * t) * std::sin((t * 10.0f - 0.75f) * period) + 1.0f;
}

float InBack(float t) { return t * t * ((kBackOvershoot + 1.0f) * t - kBackOvershoot); }

float InOutPower(float t, float power) {
  if (t < 0.5f) return 0.5f * std::pow(2.0f * t, power);
  return 1.0f - 0.5f * std::pow(2.0f - 2.0f * t, power);
}

float Curve(Ease ease, float t) {
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2.0f - t);
    case Ease::InOutQuad: return InOutPower(t, 2.0f);
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return 1.0f - std::pow(1.0f - t, 3.0f);
    case Ease::InOutCubic: return InOutPower(t, 3.0f);
    case Ease::InSine: return 1.0f - std::cos(t * kPi * 0.5f);
    case Ease::OutSine: return std::sin(t * kPi * 0.5f);
    case Ease::InOutSine: return 0.5f * (1.0f - std::cos(t * kPi));
    case Ease::InBack: return InBack(t);
    case Ease::OutBack: return 1.0f - InBack(1.0f - t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::OutElastic: return OutElastic(t);
  }
  return t;
}

}  // namespace

float Evaluate(Ease ease, float t) {
  // Pinned ends: rounding in the curves (the bounce's last hop, the elastic's
  // decay) would otherwise leave a tween a hair short of its end value.
  if (!(t > 0.0f)) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  return Curve(ease, t);
}

}  // namespace engine::tween
