#pragma once

namespace engine::tween {

// The shape of a punch: the share of the punch vector by which the value is
// pushed away from where it started, at progress t in [0, 1]. The value goes
// out by the full punch first, then springs back and forth around the start
// with shrinking swings and comes to rest exactly at the start at t = 1.
//   vibrato:    full oscillations over the whole punch (at least 1).
//   elasticity: how far each swing goes back past the start, 0 (never) to 1
//               (as far as it went out); clamped to [0, 1].
float PunchShape(float t, int vibrato, float elasticity);

}  // namespace engine::tween
