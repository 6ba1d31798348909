#pragma once

#include <string>

namespace engine::services {

// A random (version 4) UUID in lowercase, e.g. "1b4e28ba-2fa1-4d2c-883f-0016d3cca427".
std::string RandomUuid();

}  // namespace engine::services
