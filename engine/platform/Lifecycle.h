#pragma once

#include <optional>

namespace engine::platform {

// What the platform tells about the app's life. On a phone these are SDL's
// app events; on the desktop minimise and restore stand for them. Focus
// changes are not among them: clicking another window must not count a new
// session.
enum class LifecycleSignal {
  WillEnterBackground,
  DidEnterBackground,
  WillEnterForeground,
  DidEnterForeground,
  Minimized,
  Restored,
};

// Folds the signals into pause and resume transitions, each reported once:
// a phone sends both "will" and "did", a desktop may send restore after a
// maximise that never paused.
class Lifecycle {
 public:
  // true: the app just paused; false: it just resumed; none: no change.
  std::optional<bool> Apply(LifecycleSignal signal);
  bool Paused() const { return paused_; }

 private:
  bool paused_ = false;
};

}  // namespace engine::platform
