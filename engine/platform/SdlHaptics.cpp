/*
 * Opens the first haptic device on Android and plays rumbles on it; elsewhere Open just fails with
 * a reason.
 */
#include "engine/platform/SdlHaptics.h"

#include <SDL2/SDL.h>

#include <algorithm>

namespace engine::platform {

std::unique_ptr<SdlHaptics> SdlHaptics::Open(std::string& error) {
#if defined(__ANDROID__)
  if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<SdlHaptics> haptics(new SdlHaptics());
  if (SDL_NumHaptics() > 0) haptics->haptic_ = SDL_HapticOpen(0);
  // SDL plays a rumble only after this set-up, so a device that cannot rumble counts as a failure.
  if (!haptics->haptic_ || SDL_HapticRumbleInit(haptics->haptic_) != 0) {
    error = SDL_GetError();
    return nullptr;  // the destructor closes what was opened
  }
  return haptics;
#else
  error = "no vibration on this platform";
  return nullptr;
#endif
}

SdlHaptics::~SdlHaptics() {
  if (haptic_) SDL_HapticClose(haptic_);
#if defined(__ANDROID__)
  // Gives back the count Open took; it was taken before the object existed.
  SDL_QuitSubSystem(SDL_INIT_HAPTIC);
#endif
}

void SdlHaptics::Pulse(float strength, int milliseconds) {
  if (!haptic_ || milliseconds <= 0) return;
  SDL_HapticRumblePlay(haptic_, std::clamp(strength, 0.0f, 1.0f), static_cast<uint32_t>(milliseconds));
}

}  // namespace engine::platform
