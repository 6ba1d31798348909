/*
 * Reads files below a folder and reports a missing, irregular or oversized file as a status. The
 * source's methods join the relative path to root_, and a read then goes through one function: it
 * opens without blocking, checks type and size on the open descriptor, and only then loads the
 * bytes. The only state is root_, which these const methods just read, so calls do not affect each
 * other.
 */
#include "engine/core/FileSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>

#include "engine/core/FileDescriptor.h"

namespace engine {
namespace {

// Reads to the end, or to one byte past limit: that byte tells a file that
// grew since fstat. expected is the size fstat gave.
bool ReadAll(int fd, std::vector<unsigned char>& bytes, std::size_t limit, std::size_t expected) {
  std::size_t used = 0;
  // The spare byte lets a file of the expected size reach its end without growing the buffer. With
  // limit 10 and expected 4 the buffer starts at 5; a file that keeps growing takes it to 10, then
  // 11, and 11 bytes read tells the caller that the limit was passed.
  bytes.resize(std::min(limit, expected) + 1);
  for (;;) {
    if (used == bytes.size() && used <= limit) bytes.resize(std::min(limit + 1, used * 2));
    if (used == bytes.size()) break;
    const ssize_t n = ::read(fd, bytes.data() + used, bytes.size() - used);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    used += static_cast<std::size_t>(n);
  }
  bytes.resize(used);
  return true;
}

}  // namespace

std::string FileRead::Problem(std::size_t limit) const {
  switch (status) {
    case Status::Ok:
      return {};
    case Status::Missing:
      return "file not found";
    case Status::NotRegular:
      return "not a regular file";
    case Status::TooLarge:
      return "larger than " + std::to_string(limit) + " bytes";
    case Status::Unreadable:
      return "cannot be read";
  }
  return "cannot be read";
}

FileRead ReadRegularFile(const std::filesystem::path& path, std::size_t limit) {
  // Keeps limit + 1 in ReadAll from wrapping to 0.
  limit = std::min(limit, std::numeric_limits<std::size_t>::max() - 1);
  FileRead result;
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
  // It is refused below, once fstat says what was opened.
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (file.Get() < 0) {
    result.status = errno == ENOENT || errno == ENOTDIR ? FileRead::Status::Missing : FileRead::Status::Unreadable;
    if (errno == ENXIO) result.status = FileRead::Status::NotRegular;  // a socket
    return result;
  }
  struct stat info {};
  // Asks the descriptor, not the path, so the answer is about the very file being read even if the
  // path is replaced meanwhile.
  if (::fstat(file.Get(), &info) != 0) {
    result.status = FileRead::Status::Unreadable;
    return result;
  }
  if (!S_ISREG(info.st_mode)) {
    result.status = FileRead::Status::NotRegular;
    return result;
  }
  if (static_cast<unsigned long long>(info.st_size) > limit) {
    result.status = FileRead::Status::TooLarge;
    return result;
  }
  if (!ReadAll(file.Get(), result.bytes, limit, static_cast<std::size_t>(info.st_size))) {
    result.bytes.clear();
    result.status = FileRead::Status::Unreadable;
  } else if (result.bytes.size() > limit) {
    result.bytes.clear();
    result.status = FileRead::Status::TooLarge;
  } else {
    result.status = FileRead::Status::Ok;
  }
  return result;
}

bool PlainFileSource::Exists(const std::string& relative) const {
  std::error_code ec;
  return std::filesystem::is_regular_file(root_ / relative, ec);
}

FileRead PlainFileSource::Read(const std::string& relative, std::size_t limit) const {
  return ReadRegularFile(root_ / relative, limit);
}

std::optional<std::vector<std::string>> PlainFileSource::List(const std::string& dir) const {
  std::vector<std::string> names;
  std::error_code ec;
  // With ec, a folder that cannot be opened gives an empty list, not an exception or nullopt.
  // Directory order is unspecified, hence the sort below.
  for (const auto& entry : std::filesystem::directory_iterator(root_ / dir, ec)) {
    std::error_code typeError;
    if (entry.is_regular_file(typeError)) names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace engine
