#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

// What a suspended routine waits for. Routines resume in the frame phases
// named in Engine.h: NextFrame and Seconds and Condition after the per-frame
// calls, EndOfFrame after drawing, FixedStep at the next physics step.
enum class RoutineWait : uint8_t { None, NextFrame, Seconds, Condition, EndOfFrame, FixedStep, Done };

// The return type of a routine: a C++20 coroutine that the owning component
// starts with Component::StartRoutine. Write it as
//   engine::Routine Blink() { for (;;) { Toggle(); co_await engine::WaitForSeconds(0.5f); } }
class Routine {
 public:
  struct promise_type {
    RoutineWait wait = RoutineWait::None;
    double until = 0;          // Seconds: game time to resume at
    int64_t suspendFrame = 0;  // never resume in the frame that suspended
    std::function<bool()> condition;
    // Stopping a routine from inside itself (its owner deactivates its own
    // object, say) cannot free the frame it runs on: it is marked stopped
    // and freed as soon as it suspends, never to resume.
    bool running = false;
    bool stopped = false;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept {
      wait = RoutineWait::Done;
      return {};
    }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using HandleType = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(HandleType h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  HandleType Release() { return std::exchange(handle_, {}); }

 private:
  HandleType handle_;
};

namespace routine_detail {
void MarkSuspended(Routine::promise_type& p, RoutineWait wait);
}

// co_await WaitForSeconds(s): resume once s seconds of game time have passed
// (never in the same frame).
struct WaitForSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::HandleType h) const;
  void await_resume() const noexcept {}
};

// co_await NextFrame{}: resume in the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::HandleType h) const { routine_detail::MarkSuspended(h.promise(), RoutineWait::NextFrame); }
  void await_resume() const noexcept {}
};

// co_await EndOfFrame{}: resume after this frame has been drawn.
struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::HandleType h) const { routine_detail::MarkSuspended(h.promise(), RoutineWait::EndOfFrame); }
  void await_resume() const noexcept {}
};

// co_await NextFixedStep{}: resume at the next physics step.
struct NextFixedStep {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::HandleType h) const { routine_detail::MarkSuspended(h.promise(), RoutineWait::FixedStep); }
  void await_resume() const noexcept {}
};

// co_await WaitUntil(cond): resume in the first later frame where cond() is true.
struct WaitUntil {
  std::function<bool()> condition;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::HandleType h) const;
  void await_resume() const noexcept {}
};

// Identifies a started routine, so that its owner can stop it.
struct RoutineId {
  uint64_t value = 0;
  explicit operator bool() const { return value != 0; }
  bool operator==(const RoutineId&) const = default;
};

}  // namespace engine
