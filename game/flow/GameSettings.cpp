/*
 * Keeps the three player switches in memory and mirrors them to a small JSON file. Load fills the
 * one shared record from disk through Decode; Get and Current read it; Set changes it and calls
 * Save, which writes Encode's text with ReplaceFile. A file that cannot be read or decoded leaves
 * the defaults in force and is only logged.
 */
#include "game/flow/GameSettings.h"

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "game/flow/DurableFile.h"

namespace game {
namespace {

GameSettingsValues& Values() {
  // Built on first use, so the defaults are readable even before Load runs.
  static GameSettingsValues values;
  return values;
}

// The order must match slots in Decode, which pairs the two by index.
constexpr const char* kKeys[] = {"sound", "music", "vibration"};

}  // namespace

std::filesystem::path GameSettings::SettingsPath() { return engine::Application::PersistentDataPath() / fileName; }

const GameSettingsValues& GameSettings::Current() { return Values(); }

bool* GameSettings::Slot(std::string_view name) {
  GameSettingsValues& v = Values();
  if (name == "sound") return &v.sound;
  if (name == "music") return &v.music;
  if (name == "vibration") return &v.vibration;
  return nullptr;
}

std::optional<bool> GameSettings::Get(std::string_view name) {
  if (bool* slot = Slot(name)) return *slot;
  return std::nullopt;
}

std::string GameSettings::Encode(const GameSettingsValues& values) {
  nlohmann::ordered_json j;
  j["sound"] = values.sound;
  j["music"] = values.music;
  j["vibration"] = values.vibration;
  return j.dump(1) + "\n";
}

std::optional<GameSettingsValues> GameSettings::Decode(std::span<const uint8_t> bytes, std::string& error) {
  if (bytes.size() > kMaxFileSize) {
    error = "larger than " + std::to_string(kMaxFileSize) + " bytes";
    return std::nullopt;
  }
  // The last argument turns exceptions off; malformed text comes back as a discarded value
  // instead.
  nlohmann::json j = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = j.is_discarded() ? "not valid JSON" : "not a JSON object";
    return std::nullopt;
  }
  // Decoding into a local record lets one bad value reject the whole file. A missing key keeps its
  // default: {"music": false} turns music off and leaves the other two alone.
  GameSettingsValues values;
  bool* slots[] = {&values.sound, &values.music, &values.vibration};
  for (size_t i = 0; i < std::size(kKeys); ++i) {
    auto it = j.find(kKeys[i]);
    if (it == j.end()) continue;
    if (!it->is_boolean()) {
      error = std::string("\"") + kKeys[i] + "\" must be true or false";
      return std::nullopt;
    }
    *slots[i] = it->get<bool>();
  }
  return values;
}

void GameSettings::Load() {
  // Reset first, so every early return below leaves the defaults.
  Values() = {};
  const std::string name(fileName);
  RemoveStaleTemporaries(engine::Application::PersistentDataPath(), tempFileName);
  FileContents contents = ReadBounded(SettingsPath(), kMaxFileSize);
  if (contents.missing) return;
  if (!contents.problem.empty()) {
    engine::Log::Warning(name + ": cannot be read (" + contents.problem + "); the default settings are used");
    return;
  }
  std::string error;
  if (auto values = Decode(contents.bytes, error))
    Values() = *values;
  else
    engine::Log::Warning(name + ": " + error + "; the default settings are used");
}

bool GameSettings::Save() {
  const std::filesystem::path& dir = engine::Application::PersistentDataPath();
  const std::string text = Encode(Values());
  const std::string problem = ReplaceFile(dir / fileName, tempFileName,
                                          std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  if (problem.empty()) return true;
  engine::Log::Error(std::string(fileName) + ": could not be saved (" + problem + "); the switch holds for this run");
  return false;
}

bool GameSettings::Set(std::string_view name, bool on) {
  bool* slot = Slot(name);
  if (!slot) return false;
  // An unchanged switch costs no file write.
  if (*slot == on) return true;
  *slot = on;
  // The result is ignored: true from Set means that the name is known, not that the file was
  // written.
  Save();
  return true;
}

}  // namespace game
