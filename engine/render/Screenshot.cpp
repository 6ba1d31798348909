/*
 * Checks that the pixel buffer covers the image, then has stb_image_write encode it, logging
 * either failure.
 */
#include "engine/render/Screenshot.h"

#include <stb/stb_image_write.h>

#include "engine/core/Log.h"

namespace engine::render {

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
  // The product is taken in size_t so it cannot overflow int; a 2 by 2 image needs 16 bytes.
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    Log::Error("Screenshot: no pixels to write to '" + path + "'");
    return false;
  }
  if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
    Log::Error("Screenshot: cannot write '" + path + "'");
    return false;
  }
  return true;
}

}  // namespace engine::render
