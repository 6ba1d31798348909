#pragma once

#include <cstdint>
#include <functional>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/tween/Ease.h"
#include "engine/tween/LoopType.h"

namespace engine::tween {

class TweenManager;
struct TweenNode;

// A reference to a tween or sequence owned by a TweenManager. It reads as
// gone once the tween is killed (by Kill, by auto-kill on completion, or by
// its target-alive check): IsValid() is then false and every other call does
// nothing and returns a neutral value. A default handle refers to nothing.
// Copy it freely; it must not outlive its manager.
//
// The setters return the handle so that a tween can be built in one
// expression: manager.To(...).SetEase(Ease::Linear).SetAutoKill(false).SetPaused(true).
//
// A tween inside a sequence follows its sequence: Play, Pause, Restart and
// Complete are for the sequence; Kill removes the tween from it.
class TweenHandle {
 public:
  TweenHandle() = default;

  // The tween still exists: not killed.
  bool IsValid() const;
  // Exists and has not reached its end (a kept, completed tween is not active).
  bool IsActive() const;
  // Exists, is not paused and has not reached its end.
  bool IsPlaying() const;
  // Reached its end and was kept (auto-kill off).
  bool IsComplete() const;

  // Seconds into the current loop, delay not counted, 0..Duration().
  float Elapsed() const;
  // Seconds of one loop; for a sequence, the span of its timeline.
  float Duration() const;

  // Resumes a paused tween; does nothing to a completed one (use Restart).
  void Play() const;
  // Stops the clock; the target keeps the value it has reached.
  void Pause() const;
  // Back to the beginning (delay included) and playing. A start value that is
  // known (read on the first run, or given by ChangeStartValue) is written to
  // the target at once and reused; it is not read again.
  void Restart() const;
  // Jumps to the end: the end value is written and OnComplete runs. An
  // endless tween ends with its current loop. Then auto-kill applies.
  void Complete() const;
  // Removes the tween now; with complete, it first jumps to the end as
  // Complete does. Killing a sequence kills the tweens inside it.
  void Kill(bool complete = false) const;

  TweenHandle SetEase(Ease ease) const;
  // count: -1 for endless, else at least 1 (1 plays once). Yoyo is for value
  // tweens only. A tween inside a sequence cannot loop endlessly.
  TweenHandle SetLoops(int count, LoopType type = LoopType::Restart) const;
  // true (the default): killed on completion. false: kept, at its end, for a
  // later Restart.
  TweenHandle SetAutoKill(bool autoKill) const;
  // While building: true creates the tween paused (it waits for Play or
  // Restart). Later it is the same as Pause() or Play().
  TweenHandle SetPaused(bool paused) const;
  // Seconds to wait after each (re)start before the tween moves. Negative is
  // bad data: logged, and 0 is used.
  TweenHandle SetDelay(float seconds) const;
  // Runs once each time the tween reaches its end (each loop of an enclosing
  // sequence counts again), inside TweenManager::Update.
  TweenHandle OnComplete(std::function<void()> callback) const;
  // Runs after every step in which the tween wrote its value.
  TweenHandle OnUpdate(std::function<void()> callback) const;
  // Checked every Update, even while paused; when it returns false the tween
  // is killed without completing. For tweens whose target can be destroyed.
  TweenHandle SetTargetAlive(std::function<bool()> isAlive) const;

  // Value tweens. The types must match the tween: float, vec2 and vec3 for
  // To; for RotateTo a vec3 is an Euler target in degrees and a quat a start
  // rotation; for Punch the start is where it springs back to and the end is
  // the punch vector. Paths take none. Take effect from the next step.
  TweenHandle ChangeStartValue(float value) const;
  TweenHandle ChangeStartValue(const glm::vec2& value) const;
  TweenHandle ChangeStartValue(const glm::vec3& value) const;
  TweenHandle ChangeStartValue(const glm::quat& value) const;
  TweenHandle ChangeEndValue(float value) const;
  TweenHandle ChangeEndValue(const glm::vec2& value) const;
  TweenHandle ChangeEndValue(const glm::vec3& value) const;
  template <typename T>
  TweenHandle ChangeValues(const T& start, const T& end) const {
    ChangeStartValue(start);
    return ChangeEndValue(end);
  }

  bool operator==(const TweenHandle&) const = default;

 protected:
  friend class TweenManager;
  TweenHandle(TweenManager* manager, std::uint32_t index, std::uint32_t generation)
      : manager_(manager), index_(index), generation_(generation) {}
  TweenNode* Node() const;
  template <typename T>
  TweenHandle SetStart(const T& value) const;
  template <typename T>
  TweenHandle SetEnd(const T& value) const;

  TweenManager* manager_ = nullptr;
  std::uint32_t index_ = 0;
  std::uint32_t generation_ = 0;
};

}  // namespace engine::tween
