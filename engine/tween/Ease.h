#pragma once

namespace engine::tween {

// Easing curves: how a tween's linear progress maps to the share of the way
// from its start value to its end value.
enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InSine,
  OutSine,
  InOutSine,
  InBack,
  OutBack,
  OutBounce,
  OutElastic,
};

// The ease of every new tween that is not given one. Most of the game's
// tweens bring something to rest (a box growing to its new size, a bomb
// slowing to a stop, a circle spreading on the ground): an ease-out quad
// starts at full rate and arrives without a jolt, and it never overshoots,
// so a value such as a speed tweened to 0 never leaves [start, end].
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// The eased share for linear progress t. t is clamped to [0, 1]; every curve
// maps 0 to exactly 0 and 1 to exactly 1. Back and elastic curves leave
// [0, 1] in between.
float Evaluate(Ease ease, float t);

}  // namespace engine::tween
