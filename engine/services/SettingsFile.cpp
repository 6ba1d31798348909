/*
 * Turns small JSON files and environment variables into plain strings. ReadSettingsFile takes its
 * text from ReadSettingsText, which screens out missing and refused files, then keeps the string
 * members of the top-level object. File problems are logged and skipped, so a caller sees an empty
 * or shorter result. No state is kept between calls.
 */
#include "engine/services/SettingsFile.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace engine::services {

std::optional<std::string> ReadSettingsText(const FileSource& source, const std::string& relative,
                                            std::string_view prefix) {
  FileRead read = source.Read(relative, kMaxSettingsFileSize);
  // Tested before Ok(), so an absent file returns without reaching the warning below.
  if (read.status == FileRead::Status::Missing) return std::nullopt;
  const std::string name = std::filesystem::path(relative).filename().string();
  if (!read.Ok()) {
    const std::string problem = read.status == FileRead::Status::NotRegular ? " is not a regular file"
                                : read.status == FileRead::Status::TooLarge ? " is larger than 64 KiB"
                                                                            : " cannot be read";
    Log::Warning(std::string(prefix) + name + problem + "; ignored");
    return std::nullopt;
  }
  return std::string(read.bytes.begin(), read.bytes.end());
}

std::vector<std::pair<std::string, std::string>> ReadSettingsFile(const FileSource& source,
                                                                  const std::string& relative,
                                                                  std::string_view prefix) {
  std::vector<std::pair<std::string, std::string>> fields;
  const auto text = ReadSettingsText(source, relative, prefix);
  // ReadSettingsText has already logged any problem, so a second warning would repeat it.
  if (!text) return fields;
  const std::string fileName = std::filesystem::path(relative).filename().string();
  // With exceptions off, a syntax error gives a discarded value whose is_object() is false, so
  // broken JSON and a top-level array share one warning.
  const nlohmann::json document = nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false);
  if (!document.is_object()) {
    Log::Warning(std::string(prefix) + fileName + " is not a JSON object; ignored");
    return fields;
  }
  for (const auto& [name, value] : document.items()) {
    if (value.is_string())
      fields.emplace_back(name, value.get<std::string>());
    else
      Log::Warning(std::string(prefix) + fileName + ": " + name + " is not a string; ignored");
  }
  return fields;
}

bool ReadEnvironment(const char* name, std::string& into) {
  const char* value = std::getenv(name);
  // A variable set to "" counts as unset, and into keeps its earlier value, so a caller can
  // preload a default.
  if (!value || !*value) return false;
  into = value;
  return true;
}

bool IsHex(std::string_view text, std::size_t length, bool lowercaseOnly) {
  return text.size() == length && std::all_of(text.begin(), text.end(), [&](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (!lowercaseOnly && c >= 'A' && c <= 'F');
         });
}

}  // namespace engine::services
