#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/tween/TweenManager.h"

namespace engine::tween::testing {

// A private manager and a frame clock: tests advance game time in frames the
// way the frame loop does.
class TweenTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  // Advances whole frames until `seconds` of game time have passed.
  void Advance(float seconds, float step = kFrame) {
    const int frames = static_cast<int>(seconds / step + 0.5f);
    for (int i = 0; i < frames; ++i) Frame(step);
  }
  // Game time moves first, as in the frame loop: callbacks see the new time.
  void Frame(float step = kFrame) {
    now += static_cast<double>(step);
    tweens.Update(step);
  }

  TweenManager tweens;
  double now = 0.0;  // game time the fixture has advanced
};

// Writes down what happened, in order, for tests where order matters.
struct EventRecorder {
  void operator()(const std::string& event) { events.push_back(event); }
  std::vector<std::string> events;
};

}  // namespace engine::tween::testing
