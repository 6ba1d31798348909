/*
 * Turns the bytes of a WAV file into a mono float clip. DecodeWav checks the header and walks the
 * chunks, letting ReadFormat validate the fmt chunk and Samples convert the first data chunk;
 * other chunks are skipped. The fmt chunk must come first, because Samples needs its channel count
 * and rate. The little-endian readers and Tag check no bounds, so their callers test sizes
 * beforehand.
 */
#include "engine/platform/AudioClip.h"

#include <cstring>

namespace engine::platform {
namespace {

uint32_t U32(std::span<const uint8_t> b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
uint16_t U16(std::span<const uint8_t> b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }
bool Tag(std::span<const uint8_t> b, size_t at, const char* tag) { return std::memcmp(b.data() + at, tag, 4) == 0; }

struct Format {
  uint16_t channels = 0;
  uint32_t rate = 0;
  uint16_t bits = 0;
};

std::optional<Format> ReadFormat(std::span<const uint8_t> chunk, std::string& error) {
  if (chunk.size() < 16) {
    error = "the fmt chunk is shorter than 16 bytes";
    return std::nullopt;
  }
  Format f{U16(chunk, 2), U32(chunk, 4), U16(chunk, 14)};
  if (U16(chunk, 0) != 1 || f.bits != 16) {
    error = "only 16-bit PCM is supported";
    return std::nullopt;
  }
  if (f.channels != 1 && f.channels != 2) {
    error = "only mono or stereo is supported, not " + std::to_string(f.channels) + " channels";
    return std::nullopt;
  }
  if (f.rate < 8000 || f.rate > 192000) {
    error = "unusable sample rate " + std::to_string(f.rate);
    return std::nullopt;
  }
  return f;
}

AudioClip Samples(const Format& f, std::span<const uint8_t> data) {
  AudioClip clip;
  clip.sampleRate = static_cast<int>(f.rate);
  // The integer division below drops an incomplete last frame: 7 bytes of stereo give one frame.
  // Averaging the channels, not just adding them, keeps the result within -1..1.
  const size_t frameBytes = 2u * f.channels;
  clip.samples.resize(data.size() / frameBytes);
  for (size_t i = 0; i < clip.samples.size(); ++i) {
    float sum = 0;
    for (uint16_t c = 0; c < f.channels; ++c)
      sum += static_cast<float>(static_cast<int16_t>(U16(data, i * frameBytes + 2u * c))) / 32768.0f;
    clip.samples[i] = sum / static_cast<float>(f.channels);
  }
  return clip;
}

}  // namespace

std::optional<AudioClip> DecodeWav(std::span<const uint8_t> bytes, std::string& error) {
  if (bytes.size() < 12 || !Tag(bytes, 0, "RIFF") || !Tag(bytes, 8, "WAVE")) {
    error = "not a RIFF/WAVE file";
    return std::nullopt;
  }
  std::optional<Format> format;
  for (size_t at = 12; at + 8 <= bytes.size();) {
    const uint32_t size = U32(bytes, at + 4);
    // The loop condition guarantees at + 8 <= bytes.size(), so this subtraction cannot wrap, and a
    // huge size is rejected before it is added to anything.
    if (size > bytes.size() - at - 8) {
      error = "a chunk runs past the end of the file at byte " + std::to_string(at);
      return std::nullopt;
    }
    std::span<const uint8_t> chunk = bytes.subspan(at + 8, size);
    if (Tag(bytes, at, "fmt ")) {
      if (!(format = ReadFormat(chunk, error))) return std::nullopt;
    } else if (Tag(bytes, at, "data")) {
      if (!format) {
        error = "the data chunk comes before the fmt chunk";
        return std::nullopt;
      }
      return Samples(*format, chunk);
    }
    // A chunk of 5 bytes moves at by 8 + 5 + 1 = 14.
    at += 8 + size + (size & 1);  // chunks are padded to an even length
  }
  error = format ? "no data chunk" : "no fmt chunk";
  return std::nullopt;
}

}  // namespace engine::platform
