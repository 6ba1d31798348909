#pragma once

#include <cstdint>
#include <vector>

#include "app/WindowApp.h"

namespace engine {
class Engine;
}
namespace engine::platform {
class Window;
}
namespace engine::render {
class GlRenderer;
}

namespace app {

// The windowed frame loop: events, one engine tick per shown frame with
// real frame times, the swap. Nothing ticks while the app is paused, and
// the first frame after a resume gets a normal step, so game time does not
// jump over the time spent in the background.
class WindowFrame {
 public:
  WindowFrame(engine::platform::Window& window, engine::render::GlRenderer& renderer, const WindowRunOptions& options);
  // Runs until the window closes or the options' budget is reached; the
  // exit status.
  int Run(engine::Engine& engine);
  // Reports the app's start-up resume to the scene that replaces the active
  // one, right after the switch (before that scene's first frame), and
  // applies the options' start level there.
  void ResumeOnFirstSceneSwitch(engine::Engine& engine);

  // The step for a frame that took elapsed real seconds: a long stall (a
  // debugger, a dragged window) counts as a tenth of a second at most.
  static float StepFor(double elapsed);

 private:
  float NextDelta();
  void Capture();
  bool WriteScreenshot() const;

  engine::platform::Window& window_;
  engine::render::GlRenderer& renderer_;
  const WindowRunOptions& options_;
  uint64_t lastCounter_ = 0;
  bool restartClock_ = true;
  const void* resumeWhenSceneIsNot_ = nullptr;
  std::vector<uint8_t> pixels_;
  int pixelsWidth_ = 0;
  int pixelsHeight_ = 0;
};

}  // namespace app
