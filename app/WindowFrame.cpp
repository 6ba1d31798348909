/*
 * Runs the windowed game one shown frame at a time: pump events, tick the engine, read the pixels
 * if a screenshot is wanted, count finished levels, swap. NextDelta chooses each tick's step and
 * shares the clock restart flag with Run, which raises it during a pause. A scene switch awaited
 * since before Run is handled between the tick that made it and the next one.
 */
#include "app/WindowFrame.h"

#include <algorithm>
#include <cstdio>

#include <SDL2/SDL_timer.h>

#include "app/AutoPlayer.h"
#include "app/StartLevel.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Time.h"
#include "engine/platform/Window.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Screenshot.h"
#include "game/flow/GameController.h"

namespace app {
namespace {
constexpr float kNominalStep = 1.0f / 60.0f;
constexpr float kLongestStep = 0.1f;
}  // namespace

WindowFrame::WindowFrame(engine::platform::Window& window, engine::render::GlRenderer& renderer,
                         const WindowRunOptions& options)
    : window_(window), renderer_(renderer), options_(options) {}

float WindowFrame::StepFor(double elapsed) {
  // Written as a negation so that NaN gives 0 too. Otherwise 0.25 s becomes 0.1 and 0.016 s stays.
  if (!(elapsed > 0)) return 0;
  return static_cast<float>(std::min<double>(elapsed, kLongestStep));
}

float WindowFrame::NextDelta() {
  uint64_t now = SDL_GetPerformanceCounter();
  float step = kNominalStep;
  // A run of a set number of frames steps like a headless run, so frame N
  // (a screenshot, say) shows the same moment on a fast machine and a slow one.
  if (!restartClock_ && options_.frames < 0)
    step = StepFor(static_cast<double>(now - lastCounter_) / static_cast<double>(SDL_GetPerformanceFrequency()));
  // The flag starts out true, so the first frame is not measured from a counter of 0.
  restartClock_ = false;
  lastCounter_ = now;
  return step;
}

void WindowFrame::Capture() {
  if (options_.screenshot.empty()) return;
  pixels_ = renderer_.ReadPixels(pixelsWidth_, pixelsHeight_);
}

bool WindowFrame::WriteScreenshot() const {
  if (options_.screenshot.empty()) return true;
  return engine::render::WritePng(options_.screenshot, pixelsWidth_, pixelsHeight_, pixels_);
}

// The address serves only for comparison and is never dereferenced.
void WindowFrame::ResumeOnFirstSceneSwitch(engine::Engine& engine) { resumeWhenSceneIsNot_ = &engine.ActiveScene(); }

int WindowFrame::Run(engine::Engine& engine) {
  AutoPlayer player;
  int completed = 0;
  bool wasCompleted = false;
  bool reachedLevels = false;
  for (long frame = 0; options_.frames < 0 || frame < options_.frames;) {
    window_.PumpEvents();
    if (window_.QuitRequested()) break;
    if (window_.Paused()) {
      // Paused passes leave frame alone, so they use up none of the frame budget.
      restartClock_ = true;
      continue;
    }
    glm::ivec2 size = window_.DrawableSize();
    renderer_.SetViewport(size.x, size.y);
    if (options_.autoplay) player.BeforeFrame();
    engine.Tick(NextDelta());
    if (frame++ == 0)
      engine::Log::Info("Window: first frame drawn after " +
                        engine::math::FormatFloat(static_cast<float>(engine::Time::RealTimeSinceStartup())) + " s");
    // Read before the swap, after which the back buffer's contents are undefined, and on each
    // frame because any one may be the last.
    Capture();
    if (resumeWhenSceneIsNot_ && engine.HasScene() && &engine.ActiveScene() != resumeWhenSceneIsNot_) {
      resumeWhenSceneIsNot_ = nullptr;
      if (options_.level > 0) ApplyStartLevel(options_.level);
      engine.SetApplicationPaused(false);
    }
    bool isCompleted = game::GameController::Instance && game::GameController::Instance->IsLevelCompleted();
    // Counts the change, not the state: false, true, true, false, true makes two levels.
    if (isCompleted && !wasCompleted) ++completed;
    wasCompleted = isCompleted;
    // Under autoplay the loop also waits for the completed state to end before it stops.
    reachedLevels = options_.quitAfterLevels > 0 && completed >= options_.quitAfterLevels &&
                    (!options_.autoplay || !isCompleted);
    window_.SwapBuffers();
    if (reachedLevels) break;
  }
  if (!WriteScreenshot()) return 2;
  // Falling short is a failure (1) only without a frame budget; an unwritten screenshot has
  // already returned 2.
  if (options_.quitAfterLevels > 0 && completed < options_.quitAfterLevels) {
    std::fprintf(stderr, "leafgame: stopped after %d of %d levels\n", completed, options_.quitAfterLevels);
    return options_.frames >= 0 ? 0 : 1;
  }
  return 0;
}

}  // namespace app
