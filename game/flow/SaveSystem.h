#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "game/flow/PlayerData.h"

namespace game {

// Keeps the one PlayerData record in the persistent data directory. Static,
// synchronous, main thread only; nothing is cached between calls.
//
// Failures never throw: a missing, unreadable or undecodable file loads as
// none (with a warning naming what was wrong), and a failed save logs an error
// and leaves the previous file as it was.
class SaveSystem {
 public:
  static constexpr std::string_view fileName = "appdata.save";
  // A save is written here first, flushed, then renamed over fileName, so a
  // crash mid-save leaves either the old record or the new one.
  static constexpr std::string_view tempFileName = "appdata.save.tmp";
  // Anything larger is not one of our records and is not read past this.
  static constexpr std::size_t kMaxFileSize = 64 * 1024;

  // Application::PersistentDataPath() / fileName.
  static std::filesystem::path SavePath();

  // The saved record, or none when there is no file ("No game saved!") or it
  // does not hold a PlayerData record ("Game Loaded" plus a warning).
  static std::optional<PlayerData> LoadPlayerData();

  // Replaces the saved record with playerData; logs "Game Saved" once the new
  // file is in place.
  static void SavePlayerData(const PlayerData& playerData);

  // Erases the saved record; a missing file is not an error. Logs "Save DELETED".
  static void DeleteCurrentSave();
};

}  // namespace game
