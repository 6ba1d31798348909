/*
 * Gathers the analytics keys and addresses from a JSON document and the process environment into
 * one AnalyticsSettings. Load applies the file first and the environment second, and checks the
 * shape of the two keys last, so the check sees only the value that won. FromJson does the same
 * without the environment. A bad document or field costs a warning, not a failure, and the caller
 * still gets a usable struct.
 */
#include "engine/services/AnalyticsSettings.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/services/SettingsFile.h"

namespace engine::services {
namespace {

const std::string kLogPrefix = "Analytics settings: ";

bool IsHexKey(const std::string& key, std::size_t length) {
  return key.size() == length &&
         std::all_of(key.begin(), key.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

void ReadJson(std::string_view text, const std::string& fileName, AnalyticsSettings& settings) {
  const nlohmann::json document = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  // With exceptions off, malformed text parses to a discarded value, which is not an object
  // either, so broken JSON and a top-level array end in the same warning.
  if (!document.is_object()) {
    Log::Warning(kLogPrefix + fileName + " is not a JSON object; ignored");
    return;
  }
  auto take = [&](const char* field, std::string& into) {
    const auto it = document.find(field);
    if (it == document.end()) return;
    if (it->is_string())
      into = it->get<std::string>();
    else
      Log::Warning(kLogPrefix + fileName + ": " + field + " is not a string; ignored");
  };
  take("gameKey", settings.gameKey);
  take("secretKey", settings.secretKey);
  take("baseUrl", settings.baseUrl);
  take("caFile", settings.caFile);
}

void ReadEnvironment(AnalyticsSettings& settings) {
  auto take = [](const char* name, std::string& into) {
    // A variable that is set but empty counts as unset, so it cannot blank a value from the file.
    if (const char* value = std::getenv(name); value && *value) into = value;
  };
  take("LEAFGAME_GA_GAME_KEY", settings.gameKey);
  take("LEAFGAME_GA_SECRET_KEY", settings.secretKey);
  take("LEAFGAME_GA_BASE_URL", settings.baseUrl);
  take("LEAFGAME_GA_CA_FILE", settings.caFile);
}

// Only the name and expected shape go into the log, never the value.
void DropMalformedKey(std::string& key, const char* name, std::size_t length) {
  // An empty key passes silently, since having none is a normal state that HasKeys reports.
  if (key.empty() || IsHexKey(key, length)) return;
  Log::Warning(kLogPrefix + name + " is not " + std::to_string(length) + " hexadecimal characters; ignored");
  key.clear();
}

}  // namespace

AnalyticsSettings AnalyticsSettings::FromJson(std::string_view text, const std::string& fileName) {
  AnalyticsSettings settings;
  ReadJson(text, fileName, settings);
  DropMalformedKey(settings.gameKey, "gameKey", 32);
  DropMalformedKey(settings.secretKey, "secretKey", 40);
  return settings;
}

AnalyticsSettings AnalyticsSettings::Load(const std::filesystem::path& file) {
  return Load(PlainFileSource(file.parent_path()), file.filename().string());
}

AnalyticsSettings AnalyticsSettings::Load(const FileSource& source, const std::string& relative) {
  // The header's constant and the shared reader's limit are separate definitions; the build stops
  // if they drift apart.
  static_assert(kMaxFileSize == kMaxSettingsFileSize);
  AnalyticsSettings settings;
  if (auto text = ReadSettingsText(source, relative, kLogPrefix))
    ReadJson(*text, std::filesystem::path(relative).filename().string(), settings);
  ReadEnvironment(settings);
  // A malformed key from the environment has already replaced a good one from the file by now, so
  // the field ends up empty instead of falling back.
  DropMalformedKey(settings.gameKey, "gameKey", 32);
  DropMalformedKey(settings.secretKey, "secretKey", 40);
  return settings;
}

}  // namespace engine::services
