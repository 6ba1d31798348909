#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine::platform {

// A decoded sound: mono samples in -1..1 at sampleRate frames per second.
struct AudioClip {
  int sampleRate = 0;
  std::vector<float> samples;

  double Seconds() const { return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0; }
};

// Decodes a RIFF/WAVE file of 16-bit PCM, mono or stereo (stereo is folded to
// mono). Other formats, a truncated file or a missing chunk give nothing and
// say what is wrong in error.
std::optional<AudioClip> DecodeWav(std::span<const uint8_t> bytes, std::string& error);

}  // namespace engine::platform
