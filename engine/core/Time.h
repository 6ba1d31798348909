#pragma once

#include <cstdint>

namespace engine {

// Game time and the frame counter. All game code runs on the main thread and
// reads these through the static accessors; only the frame loop (engine::Engine)
// advances them.
class Time {
 public:
  // Game time in seconds since start, scaled by the time scale.
  static double GameTime();
  // The current frame's step of game time (already scaled). During physics
  // steps this is FixedDeltaTime().
  static float DeltaTime();
  // Unscaled seconds of the frame.
  static float UnscaledDeltaTime();
  // The fixed physics step in game time.
  static float FixedDeltaTime() { return 0.02f; }
  // 0 stops game time, physics steps, waits, tweens and once-per-second gates together.
  static float TimeScale();
  static void SetTimeScale(float scale);
  // Real seconds since the process started, unscaled (a steady clock).
  static double RealTimeSinceStartup();
  // Frames since start; the first frame is 0.
  static int64_t FrameCount();
  // Game seconds since the current scene was loaded.
  static double TimeSinceSceneLoad();
  // True while the frame loop is inside a physics step.
  static bool InFixedStep();

  // --- Frame loop only -------------------------------------------------------
  static void ResetForNewRun();
  static void BeginFrame(float unscaledDelta);
  static void EndFrame();
  static void BeginFixedStep();
  static void EndFixedStep();
  static void MarkSceneLoaded();
};

}  // namespace engine
