/*
 * Plays sounds through an SDL audio device that pulls its data from the mixer. Requests by name go
 * through Clip, which loads and caches the decoded file, and on to the mixer. SDL calls Callback
 * on its own thread, where it touches just the mixer; clips_ has no lock and belongs to the
 * requesting thread.
 */
#include "engine/platform/SdlAudioDevice.h"

#include <SDL2/SDL.h>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"

namespace engine::platform {

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<SdlAudioDevice> device(new SdlAudioDevice());
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;  // about 21 ms: short enough for a tap, long enough for a slow phone
  want.callback = &SdlAudioDevice::Callback;
  want.userdata = device.get();
  // No allowed changes: SDL converts to whatever the hardware wants.
  device->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  // device_ is 0 here, so the destructor returns early and the subsystem is quit once, by this
  // branch.
  if (device->device_ == 0) {
    error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  // SDL opens devices paused, so the callback starts after device_ has been stored.
  SDL_PauseAudioDevice(device->device_, 0);
  return device;
}

SdlAudioDevice::~SdlAudioDevice() {
  if (device_ == 0) return;
  // Closing comes first because the callback uses mixer_, which is destroyed after this body.
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string SdlAudioDevice::DriverName() const {
  const char* name = SDL_GetCurrentAudioDriver();
  return name ? name : "unknown";
}

void SdlAudioDevice::Callback(void* self, unsigned char* stream, int bytes) {
  auto* device = static_cast<SdlAudioDevice*>(self);
  device->mixer_.Mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}

std::shared_ptr<const AudioClip> SdlAudioDevice::Clip(std::string_view name) {
  std::string key(name);
  if (auto it = clips_.find(key); it != clips_.end()) return it->second;
  std::shared_ptr<const AudioClip> clip;
  if (!Assets::IsPlainName(key)) {
    Log::Warning("Audio: '" + key + "' is not a plain sound name; it is not played");
  } else if (FileRead read = Assets::Get().Read("sounds/" + key + ".wav"); !read.Ok()) {
    Log::Warning("Audio: sounds/" + key + ".wav" +
                 (read.status == FileRead::Status::Missing ? " is missing" : ": " + read.Problem(Assets::kMaxFileSize)) +
                 "; the sound is not played");
  } else {
    std::string error;
    if (auto decoded = DecodeWav(read.bytes, error))
      clip = std::make_shared<const AudioClip>(std::move(*decoded));
    else
      Log::Warning("Audio: sounds/" + key + ".wav: " + error + "; the sound is not played");
  }
  // Failures are cached as null too, so a bad name is logged once and its file is not tried again.
  clips_.emplace(std::move(key), clip);
  return clip;
}

void SdlAudioDevice::PlaySound(std::string_view name, float gain, float pitch) { mixer_.Play(Clip(name), gain, pitch); }

// The cache returns the same clip object for a repeated name, which lets the mixer carry on
// without restarting. A null clip stops the music.
void SdlAudioDevice::PlayMusic(std::string_view name, float gain) { mixer_.PlayMusic(Clip(name), gain); }

void SdlAudioDevice::StopMusic() { mixer_.StopMusic(); }

}  // namespace engine::platform
