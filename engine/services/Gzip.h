#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine::services {

// The bytes in gzip format (RFC 1952), or none when zlib fails.
std::optional<std::string> Gzip(std::string_view bytes);

}  // namespace engine::services
