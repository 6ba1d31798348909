#include "game/flow/SaveSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <span>
#include <string>
#include <system_error>
#include <utility>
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
  FileDescriptor& operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
      if (fd_ >= 0) ::close(fd_);
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }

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
  // Non-blocking, so that a FIFO planted at the path cannot hold the start:
  // it opens at once and is then refused as not a regular file.
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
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

// Set while an unreadable save is still in place: saving over it would lose it.
bool savesBlocked = false;

// Creates a new temporary file beside the save. mkstemp opens with O_EXCL, so
// nothing already at the name, a link least of all, is ever opened.
std::string CreateTemporary(const fs::path& dir, FileDescriptor& file, fs::path& path) {
  std::string name = (dir / SaveSystem::tempFileName).string() + "-XXXXXX";
  file = FileDescriptor(::mkostemp(name.data(), O_CLOEXEC));
  if (!file.Valid()) return SystemProblem("open temporary file");
  path = name;
  // The save keeps the permissions it always had.
  ::fchmod(file.Get(), 0644);
  return {};
}

// Returns an empty string on success, else the failed step and its reason.
std::string WriteDurably(int fd, std::span<const uint8_t> bytes) {
  if (!WriteAll(fd, bytes)) return SystemProblem("write");
  if (::fsync(fd) != 0) return SystemProblem("fsync");
  return {};
}

// Makes the rename itself durable. Some file systems refuse to sync a
// directory; the new file is already complete, so that is not a failure.
void SyncDirectory(const fs::path& dir) {
  FileDescriptor handle(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (handle.Valid()) ::fsync(handle.Get());
}

std::string ReplaceFile(const fs::path& target, std::span<const uint8_t> bytes) {
  FileDescriptor file(-1);
  fs::path temp;
  if (std::string problem = CreateTemporary(target.parent_path(), file, temp); !problem.empty()) return problem;
  std::string problem = WriteDurably(file.Get(), bytes);
  if (problem.empty() && !file.Close()) problem = SystemProblem("close");
  if (problem.empty() && ::rename(temp.c_str(), target.c_str()) != 0) problem = SystemProblem("rename");
  if (!problem.empty()) {
    ::unlink(temp.c_str());
    return problem;
  }
  SyncDirectory(target.parent_path());
  return {};
}

// Removes what interrupted saves left: temporary files, links planted at
// their names, and empty directories. Only the entries themselves go; a link
// is removed, never followed.
void ClearStaleTemporaries(const fs::path& dir) {
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& entry = it->path();
    if (!entry.filename().string().starts_with(SaveSystem::tempFileName)) continue;
    if (::unlink(entry.c_str()) != 0 && (errno == EISDIR || errno == EPERM)) ::rmdir(entry.c_str());
  }
}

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
  ClearStaleTemporaries(engine::Application::PersistentDataPath());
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
  const std::string problem = ReplaceFile(dir / fileName, EncodePlayerData(playerData));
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
  ClearStaleTemporaries(dir);
  savesBlocked = false;
  engine::Log::Info("Save DELETED");
}

}  // namespace game
