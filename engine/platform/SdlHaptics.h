#pragma once

#include <memory>
#include <string>

#include "engine/platform/Haptics.h"

struct _SDL_Haptic;

namespace engine::platform {

// The phone's vibrator through SDL's haptic rumble. Desktops get none: a
// gamepad's rumble is not what a one-finger game means by a tap.
class SdlHaptics : public HapticsOutput {
 public:
  // None, with the reason in error, off Android or without a vibrator.
  static std::unique_ptr<SdlHaptics> Open(std::string& error);
  ~SdlHaptics() override;
  SdlHaptics(const SdlHaptics&) = delete;
  SdlHaptics& operator=(const SdlHaptics&) = delete;

  void Pulse(float strength, int milliseconds) override;

 private:
  SdlHaptics() = default;
  _SDL_Haptic* haptic_ = nullptr;
};

}  // namespace engine::platform
