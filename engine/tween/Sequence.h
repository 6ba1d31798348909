#pragma once

#include <functional>

#include "engine/tween/TweenHandle.h"

namespace engine::tween {

// A handle to a sequence: a timeline of tweens and callbacks that plays as
// one tween (loops, pause, restart, kill and so on come from TweenHandle).
// A tween placed in a sequence belongs to it from then on: it no longer runs
// by itself and is killed with the sequence.
//
// A tween's timing (duration, delay, loops; a sequence's contents) is fixed
// when it is placed. Times are seconds from the start of one loop. Callbacks and nested tweens
// run in the order of their start times, and in the order they were added
// where times are equal. Build a sequence before it first plays; it cannot
// be changed from inside its own callbacks. A sequence loops in Restart mode
// only: at each new loop its tweens are put back to their starts.
class Sequence : public TweenHandle {
 public:
  Sequence() = default;

  // Places the tween at the current end of the sequence.
  Sequence Append(const TweenHandle& tween) const;
  // Extends the sequence by `seconds` of nothing.
  Sequence AppendInterval(float seconds) const;
  // Places a callback at the current end of the sequence.
  Sequence AppendCallback(std::function<void()> callback) const;
  // Places the tween to start together with the last appended tween or interval.
  Sequence Join(const TweenHandle& tween) const;
  // Places the tween to start at `atTime`, leaving the rest of the timeline as it is.
  Sequence Insert(float atTime, const TweenHandle& tween) const;
  // Places a callback at `atTime`.
  Sequence InsertCallback(float atTime, std::function<void()> callback) const;

 private:
  friend class TweenManager;
  using TweenHandle::TweenHandle;
};

}  // namespace engine::tween
