#include "game/flow/SaveSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "game/flow/PlayerDataFormat.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// Call right after the failed call: errno is read before anything can change it.
std::string SystemProblem(std::string_view step) {
  const int err = errno;
  return std::string(step) + ": " + std::error_code(err, std::generic_category()).message();
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  bool Valid() const { return fd_ >= 0; }
  int Get() const { return fd_; }
  // A failed close can be the first report of a failed write, so writers check it.
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

struct FileContents {
  bool missing = false;
  std::vector<uint8_t> bytes;
  std::string problem;  // set when the file exists but could not be read
};

// Reads at most limit + 1 bytes: enough to tell an oversized file from ours
// without ever holding more than that.
FileContents ReadBounded(const fs::path& path, std::size_t limit) {
  FileContents contents;
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file.Valid()) {
    contents.missing = errno == ENOENT || errno == ENOTDIR;
    if (!contents.missing) contents.problem = SystemProblem("open");
    return contents;
  }
  struct stat info {};
  if (::fstat(file.Get(), &info) != 0) {
    contents.problem = SystemProblem("fstat");
    return contents;
  }
  if (!S_ISREG(info.st_mode)) {
    contents.problem = "not a regular file";
    return contents;
  }
  contents.bytes.resize(limit + 1);
  std::size_t filled = 0;
  while (filled < contents.bytes.size()) {
    const ssize_t got = ::read(file.Get(), contents.bytes.data() + filled, contents.bytes.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      contents.problem = SystemProblem("read");
      return contents;
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  contents.bytes.resize(filled);
  return contents;
}

bool WriteAll(int fd, std::span<const uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      if (put == 0) errno = EIO;
      return false;
    }
    bytes = bytes.subspan(static_cast<std::size_t>(put));
  }
  return true;
}

// Returns an empty string on success, else the failed step and its reason.
std::string WriteDurably(const fs::path& path, std::span<const uint8_t> bytes) {
  FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (!file.Valid()) return SystemProblem("open temporary file");
  if (!WriteAll(file.Get(), bytes)) return SystemProblem("write");
  if (::fsync(file.Get()) != 0) return SystemProblem("fsync");
  if (!file.Close()) return SystemProblem("close");
  return {};
}

// Makes the rename itself durable. Some file systems refuse to sync a
// directory; the new file is already complete, so that is not a failure.
void SyncDirectory(const fs::path& dir) {
  FileDescriptor handle(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (handle.Valid()) ::fsync(handle.Get());
}

std::string ReplaceFile(const fs::path& target, const fs::path& temp, std::span<const uint8_t> bytes) {
  std::string problem = WriteDurably(temp, bytes);
  if (problem.empty() && ::rename(temp.c_str(), target.c_str()) != 0) problem = SystemProblem("rename");
  if (!problem.empty()) {
    ::unlink(temp.c_str());
    return problem;
  }
  SyncDirectory(target.parent_path());
  return {};
}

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
