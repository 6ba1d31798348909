#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/platform/Audio.h"
#include "engine/platform/AudioMixer.h"

namespace engine::platform {

// The sound card through SDL's own audio: 48 kHz stereo floats, mixed by an
// AudioMixer on SDL's audio thread. Clips are read from the assets folder
// (sounds/<name>.wav) the first time they are played and kept.
class SdlAudioDevice : public AudioOutput {
 public:
  static constexpr int kRate = 48000;

  // Opens the default output device; none, with SDL's reason in error, when
  // the machine has no usable device.
  static std::unique_ptr<SdlAudioDevice> Open(std::string& error);
  ~SdlAudioDevice() override;
  SdlAudioDevice(const SdlAudioDevice&) = delete;
  SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

  void PlaySound(std::string_view name, float gain, float pitch) override;
  void PlayMusic(std::string_view name, float gain) override;
  void StopMusic() override;

  // The SDL driver in use ("pulseaudio", "alsa", "disk"), for the log.
  std::string DriverName() const;

 private:
  SdlAudioDevice() : mixer_(kRate) {}
  static void Callback(void* self, unsigned char* stream, int bytes);
  // The clip, or null when it is missing or broken (reported once per name).
  std::shared_ptr<const AudioClip> Clip(std::string_view name);

  uint32_t device_ = 0;
  AudioMixer mixer_;
  std::unordered_map<std::string, std::shared_ptr<const AudioClip>> clips_;
};

}  // namespace engine::platform
