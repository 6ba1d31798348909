#pragma once

namespace app {

// The window's sound and vibration: opens the audio device and, on a phone,
// the vibrator, and installs them for the game; takes them away again on
// destruction. A machine without an audio device plays silently and says so
// once in the log. Headless runs never make one.
class WindowFeedback {
 public:
  WindowFeedback();
  ~WindowFeedback();
  WindowFeedback(const WindowFeedback&) = delete;
  WindowFeedback& operator=(const WindowFeedback&) = delete;
};

}  // namespace app
