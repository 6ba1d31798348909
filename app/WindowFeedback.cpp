#include "app/WindowFeedback.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/platform/SdlAudioDevice.h"
#include "engine/platform/SdlHaptics.h"

namespace app {

WindowFeedback::WindowFeedback() {
  using namespace engine::platform;
  std::string error;
  if (auto device = SdlAudioDevice::Open(error)) {
    engine::Log::Info("Audio: " + device->DriverName() + ", " + std::to_string(SdlAudioDevice::kRate) + " Hz");
    Audio::Install(std::move(device));
  } else {
    engine::Log::Warning("Audio: no audio device (" + error + "); the game plays silently");
  }
  // Off the phone there is no vibrator to speak of, so no line either.
  if (auto haptics = SdlHaptics::Open(error)) Haptics::Install(std::move(haptics));
}

WindowFeedback::~WindowFeedback() {
  engine::platform::Haptics::Uninstall();
  engine::platform::Audio::Uninstall();
}

}  // namespace app
