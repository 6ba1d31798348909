#include "game/flow/DurableFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <utility>

#include "engine/core/FileDescriptor.h"

namespace game {

// errno is read before anything can change it.
std::string SystemProblem(std::string_view step) {
  const int err = errno;
  return std::string(step) + ": " + std::error_code(err, std::generic_category()).message();
}

namespace {
namespace fs = std::filesystem;
using engine::FileDescriptor;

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

// Writes the bytes to a fresh temporary file; path receives its name.
std::string WriteTemporary(const fs::path& dir, std::string_view prefix, std::span<const uint8_t> bytes,
                           fs::path& path) {
  std::string name = (dir / prefix).string() + "-XXXXXX";
  FileDescriptor file(::mkostemp(name.data(), O_CLOEXEC));
  if (!file.Valid()) return SystemProblem("open temporary file");
  path = name;
  // The files keep the permissions they always had.
  ::fchmod(file.Get(), 0644);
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

}  // namespace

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

std::string ReplaceFile(const fs::path& target, std::string_view tempPrefix, std::span<const uint8_t> bytes) {
  fs::path temp;
  std::string problem = WriteTemporary(target.parent_path(), tempPrefix, bytes, temp);
  if (problem.empty() && ::rename(temp.c_str(), target.c_str()) != 0) problem = SystemProblem("rename");
  if (!problem.empty()) {
    if (!temp.empty()) ::unlink(temp.c_str());
    return problem;
  }
  SyncDirectory(target.parent_path());
  return {};
}

void RemoveStaleTemporaries(const fs::path& dir, std::string_view tempPrefix) {
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& entry = it->path();
    if (!entry.filename().string().starts_with(tempPrefix)) continue;
    if (::unlink(entry.c_str()) != 0 && (errno == EISDIR || errno == EPERM)) ::rmdir(entry.c_str());
  }
}

}  // namespace game
