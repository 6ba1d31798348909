// Feeds arbitrary bytes to the two readers of small outside files that sound
// and the settings panel use: the WAV decoder (a sound file in the assets) and
// the settings file. Whatever the input, each must stay inside it and either
// give a value or a reason; decoded settings must encode to a file that reads
// back as the same settings.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "engine/platform/AudioClip.h"
#include "game/flow/GameSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::span<const uint8_t> input(data, size);
  std::string error;
  if (auto clip = engine::platform::DecodeWav(input, error)) {
    if (clip->sampleRate < 8000 || clip->samples.size() > size / 2) std::abort();
    for (float s : clip->samples)
      if (!(s >= -1.0f && s <= 1.0f)) std::abort();
  } else if (error.empty()) {
    std::abort();
  }

  error.clear();
  if (auto values = game::GameSettings::Decode(input, error)) {
    const std::string text = game::GameSettings::Encode(*values);
    std::string again;
    auto back =
        game::GameSettings::Decode(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), again);
    if (!back || !(*back == *values)) std::abort();
  } else if (error.empty()) {
    std::abort();
  }
  return 0;
}
