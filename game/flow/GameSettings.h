#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace game {

// The player's switches on the settings panel. Kept in a file of their own
// in the data directory (never in the save, whose layout is fixed), as a
// small JSON object: {"sound": true, "music": true, "vibration": true}.
struct GameSettingsValues {
  bool sound = true;
  bool music = true;
  bool vibration = true;

  bool operator==(const GameSettingsValues&) const = default;
};

// The settings of this run. Static, main thread only.
class GameSettings {
 public:
  static constexpr std::string_view fileName = "settings.json";
  // Written here first, then renamed over fileName, like the save.
  static constexpr std::string_view tempFileName = "settings.json.tmp";
  static constexpr std::size_t kMaxFileSize = 4096;

  static std::filesystem::path SettingsPath();

  // Reads the file. A missing file gives the defaults quietly; an unreadable
  // or malformed one gives the defaults and one warning naming the problem,
  // and stays on the disk until the player changes a switch.
  static void Load();
  static const GameSettingsValues& Current();
  // Changes one switch by its name ("sound", "music", "vibration") and saves
  // at once. False, with nothing changed, for an unknown name.
  static bool Set(std::string_view name, bool on);
  static std::optional<bool> Get(std::string_view name);

  // The file's text, and back. Keys the game does not know are ignored, so
  // a newer version's file still loads; a known key of the wrong type, text
  // that is not a JSON object, or an oversized file is an error.
  static std::string Encode(const GameSettingsValues& values);
  static std::optional<GameSettingsValues> Decode(std::span<const uint8_t> bytes, std::string& error);

 private:
  static bool Save();
  static bool* Slot(std::string_view name);
};

}  // namespace game
