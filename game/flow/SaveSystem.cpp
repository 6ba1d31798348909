#include "game/flow/SaveSystem.h"

#include <unistd.h>

#include <cerrno>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "game/flow/DurableFile.h"
#include "game/flow/PlayerDataFormat.h"

namespace game {
namespace {
namespace fs = std::filesystem;
}  // namespace

fs::path SaveSystem::SavePath() { return engine::Application::PersistentDataPath() / fileName; }

std::optional<PlayerData> SaveSystem::LoadPlayerData() {
  const std::string name(fileName);
  FileContents contents = ReadBounded(SavePath(), kMaxFileSize);
  if (contents.missing) {
    engine::Log::Info("No game saved!");
    return std::nullopt;
  }
  if (!contents.problem.empty()) {
    engine::Log::Warning(name + ": cannot be read (" + contents.problem + "); the saved record is ignored");
    return std::nullopt;
  }
  engine::Log::Info("Game Loaded");
  if (contents.bytes.size() > kMaxFileSize) {
    engine::Log::Warning(name + ": larger than " + std::to_string(kMaxFileSize) +
                         " bytes; the saved record is ignored");
    return std::nullopt;
  }
  PlayerDataFormatError error;
  std::optional<PlayerData> record = DecodePlayerData(contents.bytes, &error);
  if (!record) engine::Log::Warning(name + ": " + error.what + "; the saved record is ignored");
  return record;
}

void SaveSystem::SavePlayerData(const PlayerData& playerData) {
  const fs::path& dir = engine::Application::PersistentDataPath();
  const std::string problem = ReplaceFile(dir / fileName, dir / tempFileName, EncodePlayerData(playerData));
  if (!problem.empty()) {
    engine::Log::Error(std::string(fileName) + ": could not be saved (" + problem +
                       "); the previous save is kept");
    return;
  }
  engine::Log::Info("Game Saved");
}

void SaveSystem::DeleteCurrentSave() {
  const fs::path& dir = engine::Application::PersistentDataPath();
  if (::unlink((dir / fileName).c_str()) != 0 && errno != ENOENT && errno != ENOTDIR) {
    const std::string problem = SystemProblem("unlink");
    engine::Log::Warning(std::string(fileName) + ": could not be deleted (" + problem + ")");
    return;
  }
  // A save interrupted before its rename may have left its temporary file.
  ::unlink((dir / tempFileName).c_str());
  engine::Log::Info("Save DELETED");
}

}  // namespace game
