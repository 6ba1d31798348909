#include "engine/core/Image.h"

#include <stb/stb_image.h>

#include <limits>
#include <utility>

namespace engine {

Image::Image(std::string name, int width, int height, std::vector<Color> pixels)
    : name_(std::move(name)), width_(width), height_(height), pixels_(std::move(pixels)) {}

Image Image::Decode(std::string name, const unsigned char* data, size_t size, std::string& error) {
  if (size > static_cast<size_t>(std::numeric_limits<int>::max())) {
    error = "file too large";
    return {};
  }
  int w = 0, h = 0, channels = 0;
  // Refuse absurd sizes before decoding: a level picture is small.
  if (!stbi_info_from_memory(data, static_cast<int>(size), &w, &h, &channels)) {
    error = stbi_failure_reason() ? stbi_failure_reason() : "not an image";
    return {};
  }
  if (w <= 0 || h <= 0 || w > 4096 || h > 4096) {
    error = "image size " + std::to_string(w) + "x" + std::to_string(h) + " is outside 1..4096";
    return {};
  }
  unsigned char* rgba = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, 4);
  if (!rgba) {
    error = stbi_failure_reason() ? stbi_failure_reason() : "decode failed";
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
