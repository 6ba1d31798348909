#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The project's tag table and its 32 named layers. Loaded from the assets'
// settings before any scene; scene documents may only use names listed here.
class ProjectSettings {
 public:
  static constexpr int kLayerCount = 32;
  static constexpr int kUntagged = 0;

  // Replaces the tables. Tag 0 is always "Untagged"; layer 0 is "Default".
  static void Set(std::vector<std::string> tags, std::array<std::string, kLayerCount> layers);
  static void ResetToDefaults();

  // -1 when the tag is not in the table.
  static int TagIndex(std::string_view tag);
  static const std::string& TagName(int index);
  // -1 when no layer has that name.
  static int NameToLayer(std::string_view name);
  static const std::string& LayerToName(int layer);
  // A bit mask of the named layers; unknown names are skipped.
  static uint32_t LayerMask(std::initializer_list<std::string_view> names);
};

}  // namespace engine
