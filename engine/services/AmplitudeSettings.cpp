/*
 * Loads the key from a settings file, lets the environment replace it, and validates whichever
 * value is left. The path overload of Load wraps the folder in a file source and forwards to the
 * other, so both follow the same steps. The start-up key is separate state in the current
 * EngineContext, and Load does not set it.
 */
#include "engine/services/AmplitudeSettings.h"

#include <utility>

#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"
#include "engine/services/SettingsFile.h"

namespace engine::services {
namespace {

struct ProjectKey {
  std::string key;
};
std::string& Project() { return EngineContext::Current().Get<ProjectKey>().key; }

}  // namespace

bool AmplitudeSettings::IsValidKey(std::string_view key) { return IsHex(key, 32, /*lowercaseOnly=*/true); }

AmplitudeSettings AmplitudeSettings::Load(const std::filesystem::path& file) {
  return Load(PlainFileSource(file.parent_path()), file.filename().string());
}

AmplitudeSettings AmplitudeSettings::Load(const FileSource& source, const std::string& relative) {
  AmplitudeSettings settings;
  for (auto& [name, value] : ReadSettingsFile(source, relative, "Amplitude settings: "))
    if (name == "apiKey") settings.apiKey = value;
  ReadEnvironment("LEAFGAME_AMPLITUDE_API_KEY", settings.apiKey);
  // Checked after both sources, so an override meets the same rule as the file. An empty key means
  // unset and is not reported.
  if (!settings.apiKey.empty() && !IsValidKey(settings.apiKey)) {
    Log::Error("Amplitude settings: AMPLITUDE_API_KEY must be exactly 32 lowercase hexadecimal characters (got " +
               std::to_string(settings.apiKey.size()) + " characters); the key is not used");
    settings.apiKey.clear();
  }
  return settings;
}

const std::string& AmplitudeSettings::ProjectKey() { return Project(); }

void AmplitudeSettings::SetProjectKey(std::string key) { Project() = std::move(key); }

}  // namespace engine::services
