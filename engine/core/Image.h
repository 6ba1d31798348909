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

  // Level pictures are a few dozen pixels a side; anything wider or taller
  // than this is refused rather than laid out as millions of leaves.
  static constexpr int kMaxSide = 256;

  // Decodes a PNG of at most maxSide x maxSide pixels (tools reading larger
  // pictures, such as screenshots, pass their own bound). Other formats are
  // refused whatever the file is called. An empty image on failure, with the
  // reason in error.
  static Image Decode(std::string name, const unsigned char* data, size_t size, std::string& error,
                      int maxSide = kMaxSide);

 private:
  std::string name_;
  int width_ = 0;
  int height_ = 0;
  std::vector<Color> pixels_;
};

}  // namespace engine
