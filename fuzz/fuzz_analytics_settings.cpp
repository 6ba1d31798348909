// Feeds arbitrary bytes to the analytics settings reader. Whatever the file
// holds, the keys that come out are either empty or of the shape the service
// needs (32 and 40 hexadecimal characters).
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/services/AnalyticsSettings.h"
#include "fuzz/FuzzAssets.h"

namespace {

bool Shaped(const std::string& key, std::size_t length) {
  if (key.empty()) return true;
  if (key.size() != length) return false;
  for (unsigned char c : key)
    if (!std::isxdigit(c)) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const bool quiet = (fuzz::QuietLog(), true);
  (void)quiet;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto settings = engine::services::AnalyticsSettings::FromJson(text, "analytics.json");
  if (!Shaped(settings.gameKey, 32) || !Shaped(settings.secretKey, 40)) std::abort();
  return 0;
}
