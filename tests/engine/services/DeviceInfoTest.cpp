#include "engine/services/DeviceInfo.h"

#include <gtest/gtest.h>

#include <regex>

namespace engine::services {
namespace {

// The service wants a lowercase platform and "<platform> <dotted numbers>".
TEST(DeviceInfo, DetectsThePlatformAndAPlainOsVersion) {
  const DeviceInfo info = DeviceInfo::Detect();
#if defined(__linux__) && !defined(__ANDROID__)
  EXPECT_EQ(info.platform, "linux");
#endif
  EXPECT_TRUE(std::regex_match(info.osVersion, std::regex("[a-z_]+ [0-9]+(\\.[0-9]+)*"))) << info.osVersion;
  EXPECT_FALSE(info.device.empty());
  EXPECT_FALSE(info.manufacturer.empty());
}

}  // namespace
}  // namespace engine::services
