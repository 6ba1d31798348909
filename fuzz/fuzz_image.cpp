// Feeds arbitrary bytes to the picture decoder. Only PNGs of at most
// Image::kMaxSide pixels a side may come out, with exactly width x height
// pixels; anything else is refused with a reason.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::string error;
  const engine::Image image = engine::Image::Decode("fuzz", data, size, error);
  if (image.Width() == 0) {
    if (error.empty()) std::abort();
    return 0;
  }
  const bool png = size >= 8 && data[0] == 0x89 && data[1] == 'P' && data[2] == 'N' && data[3] == 'G';
  if (!png || image.Width() > engine::Image::kMaxSide || image.Height() > engine::Image::kMaxSide ||
      image.Pixels().size() != static_cast<std::size_t>(image.Width()) * static_cast<std::size_t>(image.Height()))
    std::abort();
  return 0;
}
