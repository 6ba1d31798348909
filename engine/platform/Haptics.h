#pragma once

#include <memory>

namespace engine::platform {

// Short vibrations of the device. Only a phone installs one (see
// SdlHaptics); on the desktop and headless there is none and the game's
// pulses go nowhere. Main thread only.
class HapticsOutput {
 public:
  virtual ~HapticsOutput() = default;
  // strength 0..1, for milliseconds.
  virtual void Pulse(float strength, int milliseconds) = 0;
};

// The process-wide vibration output.
class Haptics {
 public:
  static HapticsOutput* Output();
  static void Install(std::unique_ptr<HapticsOutput> output);
  static std::unique_ptr<HapticsOutput> Uninstall();
};

}  // namespace engine::platform
