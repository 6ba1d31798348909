#pragma once

#include <string>

namespace engine::services {

// What the analytics service is told about the device on every event.
struct DeviceInfo {
  std::string device = "unknown";        // model, e.g. "GT-I9000"
  std::string manufacturer = "unknown";  // lowercase, e.g. "samsung"
  std::string platform = "unknown";      // lowercase, e.g. "android", "linux"
  std::string osVersion = "unknown";     // platform, space, version: "android 9", "linux 6.1.0"

  // The running device as far as the system tells; fields it does not know
  // stay "unknown".
  static DeviceInfo Detect();
};

}  // namespace engine::services
