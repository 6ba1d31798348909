/*
 * Keeps the time values of the current engine context in one TimeState, which the accessors read.
 * BeginFrame sets the frame's deltas and advances game time, a fixed step swaps in its own delta
 * for a while, and EndFrame counts the frame.
 */
#include "engine/core/Time.h"

#include <chrono>

#include "engine/core/EngineContext.h"

namespace engine {
namespace {

struct TimeState {
  double gameTime = 0;
  float delta = 0;
  float unscaledDelta = 0;
  float frameDelta = 0;  // delta of the frame, restored after a fixed step
  float scale = 1;
  int64_t frame = 0;
  double sceneLoadTime = 0;
  bool inFixed = false;
};

TimeState& S() { return EngineContext::Current().Get<TimeState>(); }

// The process's start: real time is the machine's, not a context's.
const std::chrono::steady_clock::time_point kStart = std::chrono::steady_clock::now();

}  // namespace

double Time::GameTime() { return S().gameTime; }
float Time::DeltaTime() { return S().delta; }
float Time::UnscaledDeltaTime() { return S().unscaledDelta; }
float Time::TimeScale() { return S().scale; }
// A negative scale becomes 0, so scaling cannot turn game time backwards.
void Time::SetTimeScale(float scale) { S().scale = scale < 0 ? 0 : scale; }
int64_t Time::FrameCount() { return S().frame; }
double Time::TimeSinceSceneLoad() { return S().gameTime - S().sceneLoadTime; }
bool Time::InFixedStep() { return S().inFixed; }

double Time::RealTimeSinceStartup() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - kStart).count();
}

void Time::ResetForNewRun() { S() = TimeState{}; }

void Time::BeginFrame(float unscaledDelta) {
  TimeState& s = S();
  s.unscaledDelta = unscaledDelta;
  s.delta = unscaledDelta * s.scale;
  // A 0.016 s frame at scale 0.5 has delta 0.008; a fixed step shows 0.02, then EndFixedStep puts
  // 0.008 back.
  s.frameDelta = s.delta;
  s.gameTime += s.delta;
}

void Time::EndFrame() { ++S().frame; }

void Time::BeginFixedStep() {
  S().inFixed = true;
  S().delta = FixedDeltaTime();
}

void Time::EndFixedStep() {
  S().inFixed = false;
  S().delta = S().frameDelta;
}

// Game time runs on across scenes; only this mark moves.
void Time::MarkSceneLoaded() { S().sceneLoadTime = S().gameTime; }

}  // namespace engine
