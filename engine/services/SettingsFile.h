#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::services {

// The string fields of a flat JSON settings file, as (name, value) pairs.
// A missing file is no fields; an unreadable one, or a field that is not a
// string, gives one warning with prefix and is left out.
std::vector<std::pair<std::string, std::string>> ReadSettingsFile(const std::filesystem::path& file,
                                                                  std::string_view prefix);

// The environment variable's value when set and not empty.
bool ReadEnvironment(const char* name, std::string& into);

// True when text is exactly length characters of 0-9 a-f (lowercase only
// when lowercaseOnly, else A-F too).
bool IsHex(std::string_view text, std::size_t length, bool lowercaseOnly);

}  // namespace engine::services
