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
// and leaves the previous file as it was. A file that is there but not a
// record we can read is moved aside before anything is saved over it.
class SaveSystem {
 public:
  static constexpr std::string_view fileName = "appdata.save";
  // A save is written first to a new file named this plus a unique suffix,
  // created exclusively (never through a link), flushed, then renamed over
  // fileName, so a crash mid-save leaves either the old record or the new
  // one. Leftovers of interrupted saves are cleared on the next load.
  static constexpr std::string_view tempFileName = "appdata.save.tmp";
  // An unreadable save is renamed to this plus ".1", ".2", ... (the first
  // free name) and kept for the player or support to look at.
  static constexpr std::string_view asideFileName = "appdata.save.unreadable";
  // Anything larger is not one of our records and is not read past this.
  static constexpr std::size_t kMaxFileSize = 64 * 1024;

  // Application::PersistentDataPath() / fileName.
  static std::filesystem::path SavePath();

  // The saved record, or none when there is no file ("No game saved!") or it
  // does not hold a PlayerData record ("Game Loaded" plus a warning; then the
  // file is moved aside and the log says where). Never blocks on what is
  // planted at the path (a FIFO or device is refused unopened).
  static std::optional<PlayerData> LoadPlayerData();

  // Replaces the saved record with playerData; logs "Game Saved" once the new
  // file is in place. Refused, with an error, while an unreadable save could
  // not be moved aside, so that it is never overwritten.
  static void SavePlayerData(const PlayerData& playerData);

  // Erases the saved record; a missing file is not an error. Logs "Save DELETED".
  static void DeleteCurrentSave();
};

}  // namespace game
