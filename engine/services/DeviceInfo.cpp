/*
 * Fills a DeviceInfo from Android's system properties or, elsewhere, from uname, bringing case and
 * version text into the expected form on the way. A failed lookup writes nothing, so the "unknown"
 * defaults survive it.
 */
#include "engine/services/DeviceInfo.h"

#include <sys/utsname.h>

#include <algorithm>
#include <cctype>
#include <string_view>

#if defined(__ANDROID__)
#include <sys/system_properties.h>
#endif

namespace engine::services {
namespace {

std::string Lowercase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// "6.1.0-18-amd64" -> "6.1.0": the service expects plain dotted numbers.
std::string LeadingVersion(std::string_view release) {
  // Text that starts with neither a digit nor a dot gives an empty string, which Detect checks
  // for. "5.10.-rc1" is first cut to "5.10." and then loses its last dot.
  const auto end = std::find_if(release.begin(), release.end(),
                                [](char c) { return !(std::isdigit(static_cast<unsigned char>(c)) || c == '.'); });
  std::string version(release.begin(), end);
  while (!version.empty() && version.back() == '.') version.pop_back();
  return version;
}

#if defined(__ANDROID__)
std::string Property(const char* name) {
  char value[PROP_VALUE_MAX] = {};
  // The call returns the value's length, so a missing property and an empty one both come back as
  // an empty string.
  return __system_property_get(name, value) > 0 ? std::string(value) : std::string();
}
#endif

}  // namespace

DeviceInfo DeviceInfo::Detect() {
  DeviceInfo info;
#if defined(__ANDROID__)
  info.platform = "android";
  const std::string release = LeadingVersion(Property("ro.build.version.release"));
  if (!release.empty()) info.osVersion = "android " + release;
  if (std::string model = Property("ro.product.model"); !model.empty()) info.device = model;
  if (std::string maker = Property("ro.product.manufacturer"); !maker.empty()) info.manufacturer = Lowercase(maker);
#else
  utsname system{};
  if (uname(&system) == 0) {
    info.platform = Lowercase(system.sysname);
    const std::string release = LeadingVersion(system.release);
    // Without a version the platform stands alone, with no trailing space. Sysname "Linux" and
    // release "6.1.0-18-amd64" give "linux 6.1.0".
    info.osVersion = release.empty() ? info.platform : info.platform + " " + release;
  }
#endif
  return info;
}

}  // namespace engine::services
