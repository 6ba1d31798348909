#include "game/flow/SaveSystem.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "game/flow/DurableFile.h"
#include "game/flow/PlayerDataFormat.h"

namespace game {
namespace {
namespace fs = std::filesystem;

// Set while an unreadable save is still in place: saving over it would lose it.
bool savesBlocked = false;

// The first of asideFileName.1, .2, ... that is free, or empty when none is.
fs::path FreeAsideName(const fs::path& dir) {
  struct stat info {};
  for (int n = 1; n <= 1000; ++n) {
    fs::path candidate = dir / (std::string(SaveSystem::asideFileName) + "." + std::to_string(n));
    if (::lstat(candidate.c_str(), &info) != 0 && errno == ENOENT) return candidate;
  }
  return {};
}

// Keeps an unreadable save by renaming it; while that fails, saving is off.
void MoveAside(const fs::path& save) {
  const std::string name(SaveSystem::fileName);
  const fs::path aside = FreeAsideName(save.parent_path());
  if (!aside.empty() && ::rename(save.c_str(), aside.c_str()) == 0) {
    engine::Log::Warning(name + ": the unreadable save was moved to " + aside.string());
    savesBlocked = false;
    return;
  }
  const std::string problem = aside.empty() ? std::string("no free name") : SystemProblem("rename");
  engine::Log::Error(name + ": the unreadable save could not be moved aside (" + problem +
                     "); nothing is saved this run so that it is kept");
  savesBlocked = true;
}

// Why the file holds no record, or empty when bytes decode; record gets it.
std::string ProblemWith(const FileContents& contents, std::optional<PlayerData>& record) {
  if (!contents.problem.empty()) return "cannot be read (" + contents.problem + ")";
  if (contents.bytes.size() > SaveSystem::kMaxFileSize)
    return "larger than " + std::to_string(SaveSystem::kMaxFileSize) + " bytes";
  PlayerDataFormatError error;
  record = DecodePlayerData(contents.bytes, &error);
  return record ? std::string() : error.what;
}

}  // namespace

fs::path SaveSystem::SavePath() { return engine::Application::PersistentDataPath() / fileName; }

std::optional<PlayerData> SaveSystem::LoadPlayerData() {
  RemoveStaleTemporaries(engine::Application::PersistentDataPath(), tempFileName);
  savesBlocked = false;
  FileContents contents = ReadBounded(SavePath(), kMaxFileSize);
  if (contents.missing) {
    engine::Log::Info("No game saved!");
    return std::nullopt;
  }
  // A file that cannot even be opened was never loaded.
  if (contents.problem.empty()) engine::Log::Info("Game Loaded");
  std::optional<PlayerData> record;
  const std::string problem = ProblemWith(contents, record);
  if (record) return record;
  engine::Log::Warning(std::string(fileName) + ": " + problem + "; the saved record is ignored");
  MoveAside(SavePath());
  return std::nullopt;
}

void SaveSystem::SavePlayerData(const PlayerData& playerData) {
  if (savesBlocked) {
    engine::Log::Error(std::string(fileName) + ": not saved; the unreadable save in its place is kept");
    return;
  }
  const fs::path& dir = engine::Application::PersistentDataPath();
  const std::string problem = ReplaceFile(dir / fileName, tempFileName, EncodePlayerData(playerData));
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
  RemoveStaleTemporaries(dir, tempFileName);
  savesBlocked = false;
  engine::Log::Info("Save DELETED");
}

}  // namespace game
