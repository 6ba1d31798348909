#include "engine/core/Image.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

namespace engine {
namespace {

constexpr std::array<unsigned char, 8> kPngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

bool IsPng(const unsigned char* data, size_t size) {
  return size >= kPngSignature.size() && std::equal(kPngSignature.begin(), kPngSignature.end(), data);
}

// The decoder's reason for its last failure; it is sometimes empty.
std::string FailureReason(const char* fallback) {
  const char* reason = stbi_failure_reason();
  return reason && *reason ? reason : fallback;
}

}  // namespace

Image::Image(std::string name, int width, int height, std::vector<Color> pixels)
    : name_(std::move(name)), width_(width), height_(height), pixels_(std::move(pixels)) {}

Image Image::Decode(std::string name, const unsigned char* data, size_t size, std::string& error, int maxSide) {
  if (size > static_cast<size_t>(std::numeric_limits<int>::max())) {
    error = "file too large";
    return {};
  }
  // The decoder would take any format it knows; only PNG is ours.
  if (!IsPng(data, size)) {
    error = "not a PNG file";
    return {};
  }
  int w = 0, h = 0, channels = 0;
  // Refuse absurd sizes before decoding: a level picture is small.
  if (!stbi_info_from_memory(data, static_cast<int>(size), &w, &h, &channels)) {
    error = FailureReason("not an image");
    return {};
  }
  if (w <= 0 || h <= 0 || w > maxSide || h > maxSide) {
    error = "image size " + std::to_string(w) + "x" + std::to_string(h) + " is outside 1x1.." +
            std::to_string(maxSide) + "x" + std::to_string(maxSide);
    return {};
  }
  unsigned char* rgba = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, 4);
  if (!rgba) {
    error = FailureReason("the picture data is corrupt");
    return {};
  }
  std::vector<Color> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
  // Files store the top row first; readable images start at the bottom.
  for (int y = 0; y < h; ++y) {
    const unsigned char* row = rgba + static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w) * 4;
    for (int x = 0; x < w; ++x) {
      const unsigned char* p = row + static_cast<size_t>(x) * 4;
      pixels[static_cast<size_t>(x + w * y)] = {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
    }
  }
  stbi_image_free(rgba);
  return Image(std::move(name), w, h, std::move(pixels));
}

}  // namespace engine
