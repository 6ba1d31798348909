#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine::render {

// Writes RGBA8 pixels (rows from the top down) as a PNG. False, with the
// reason logged, when the file cannot be written.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace engine::render
