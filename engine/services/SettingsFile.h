#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/FileSource.h"

namespace engine::services {

// Settings files are small; anything larger is refused unread.
inline constexpr std::size_t kMaxSettingsFileSize = 64 * 1024;

// The text of a settings file read through source, or none. A missing file
// is no warning; anything but a regular file of at most
// kMaxSettingsFileSize bytes gives one warning with prefix ("... is not a
// regular file; ignored") and is refused unopened where it could block.
std::optional<std::string> ReadSettingsText(const FileSource& source, const std::string& relative,
                                            std::string_view prefix);

// The string fields of a flat JSON settings file, as (name, value) pairs.
// A missing file is no fields; an unreadable one, or a field that is not a
// string, gives one warning with prefix and is left out.
std::vector<std::pair<std::string, std::string>> ReadSettingsFile(const FileSource& source,
                                                                  const std::string& relative,
                                                                  std::string_view prefix);

// The environment variable's value when set and not empty.
bool ReadEnvironment(const char* name, std::string& into);

// True when text is exactly length characters of 0-9 a-f (lowercase only
// when lowercaseOnly, else A-F too).
bool IsHex(std::string_view text, std::size_t length, bool lowercaseOnly);

}  // namespace engine::services
