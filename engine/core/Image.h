#pragma once

#include <string>
#include <vector>

#include "engine/core/Color.h"

namespace engine {

// A readable image: RGBA float pixels, row by row from the bottom row up,
// each row from left to right (pixel (x, y) is pixels[x + width * y], y = 0
// at the bottom).
class Image {
 public:
  Image() = default;
  Image(std::string name, int width, int height, std::vector<Color> pixels);

  const std::string& Name() const { return name_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  const std::vector<Color>& Pixels() const { return pixels_; }
  const Color& Pixel(int x, int y) const { return pixels_[static_cast<size_t>(x + width_ * y)]; }

  // Decodes a PNG (or any format stb_image reads). Empty name on failure,
  // with the reason in error.
  static Image Decode(std::string name, const unsigned char* data, size_t size, std::string& error);

 private:
  std::string name_;
  int width_ = 0;
  int height_ = 0;
  std::vector<Color> pixels_;
};

}  // namespace engine
