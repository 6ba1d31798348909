#include "game/flow/DurableFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace game {

// errno is read before anything can change it.
std::string SystemProblem(std::string_view step) {
  const int err = errno;
  return std::string(step) + ": " + std::error_code(err, std::generic_category()).message();
}

namespace {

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
std::string WriteDurably(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
  FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (!file.Valid()) return SystemProblem("open temporary file");
  if (!WriteAll(file.Get(), bytes)) return SystemProblem("write");
  if (::fsync(file.Get()) != 0) return SystemProblem("fsync");
  if (!file.Close()) return SystemProblem("close");
  return {};
}

// Makes the rename itself durable. Some file systems refuse to sync a
// directory; the new file is already complete, so that is not a failure.
void SyncDirectory(const std::filesystem::path& dir) {
  FileDescriptor handle(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (handle.Valid()) ::fsync(handle.Get());
}

}  // namespace

FileContents ReadBounded(const std::filesystem::path& path, std::size_t limit) {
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

std::string ReplaceFile(const std::filesystem::path& target, const std::filesystem::path& temp,
                        std::span<const uint8_t> bytes) {
  std::string problem = WriteDurably(temp, bytes);
  if (problem.empty() && ::rename(temp.c_str(), target.c_str()) != 0) problem = SystemProblem("rename");
  if (!problem.empty()) {
    ::unlink(temp.c_str());
    return problem;
  }
  SyncDirectory(target.parent_path());
  return {};
}

}  // namespace game
