#include "engine/services/SettingsFile.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace engine::services {

std::vector<std::pair<std::string, std::string>> ReadSettingsFile(const std::filesystem::path& file,
                                                                  std::string_view prefix) {
  std::vector<std::pair<std::string, std::string>> fields;
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return fields;
  std::ifstream in(file);
  const nlohmann::json document = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
  if (!document.is_object()) {
    Log::Warning(std::string(prefix) + file.filename().string() + " is not a JSON object; ignored");
    return fields;
  }
  for (const auto& [name, value] : document.items()) {
    if (value.is_string())
      fields.emplace_back(name, value.get<std::string>());
    else
      Log::Warning(std::string(prefix) + file.filename().string() + ": " + name + " is not a string; ignored");
  }
  return fields;
}

bool ReadEnvironment(const char* name, std::string& into) {
  const char* value = std::getenv(name);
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
