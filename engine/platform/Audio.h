#pragma once

#include <memory>
#include <string_view>

namespace engine::platform {

// Where the game's sounds go. The window installs the real device; headless
// runs and tests install none (or a recording one), so nothing is heard and
// no device is opened. Sounds are named by their file in assets/sounds/
// without the extension ("pickup_tick"). Main thread only.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  // gain 0..1, pitch as a playback speed (1 as recorded).
  virtual void PlaySound(std::string_view name, float gain, float pitch) = 0;
  // Loops the named track until StopMusic; a second call with the same name
  // only changes the gain.
  virtual void PlayMusic(std::string_view name, float gain) = 0;
  virtual void StopMusic() = 0;
};

// The process-wide sound output.
class Audio {
 public:
  // The installed output, or null when the game is silent.
  static AudioOutput* Output();
  // Takes ownership; a previous output is closed.
  static void Install(std::unique_ptr<AudioOutput> output);
  static std::unique_ptr<AudioOutput> Uninstall();
};

}  // namespace engine::platform
