#pragma once

#include <string>
#include <string_view>

namespace engine::services {

// The raw 32-byte HMAC-SHA256 of message under key.
std::string HmacSha256(std::string_view key, std::string_view message);

// Standard base64 with padding.
std::string Base64(std::string_view bytes);

// The analytics service's Authorization header: base64(HMAC-SHA256(secret,
// body)), over exactly the bytes sent (the gzipped ones when gzipped).
std::string AuthorizationFor(std::string_view secretKey, std::string_view body);

}  // namespace engine::services
