#include "engine/platform/SdlFileSource.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <limits>
#include <memory>

namespace engine::platform {
namespace {

struct CloseRw {
  void operator()(SDL_RWops* rw) const { SDL_RWclose(rw); }
};
using Rw = std::unique_ptr<SDL_RWops, CloseRw>;

// Reads to the end, or to one byte past limit, which tells a stream longer
// than its size said.
void ReadAll(SDL_RWops* rw, std::vector<unsigned char>& bytes, std::size_t limit, std::size_t expected) {
  std::size_t used = 0;
  bytes.resize(std::min(limit, expected) + 1);
  for (;;) {
    if (used == bytes.size() && used <= limit) bytes.resize(std::min(limit + 1, used * 2));
    if (used == bytes.size()) break;
    const std::size_t n = SDL_RWread(rw, bytes.data() + used, 1, bytes.size() - used);
    if (n == 0) break;  // the end, or an error SDL does not tell apart
    used += n;
  }
  bytes.resize(used);
}

}  // namespace

FileRead::Status SdlFileSource::CheckOnDisk(const std::filesystem::path& path) const {
#ifdef __ANDROID__
  // A relative path is in the package: SDL reads it from the package's assets.
  if (path.is_relative()) return FileRead::Status::Ok;
#endif
  // SDL opens files on disk with fopen, which waits for a writer on a FIFO:
  // whatever is no regular file is refused before SDL sees it.
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (!std::filesystem::exists(status)) return FileRead::Status::Missing;
  if (!std::filesystem::is_regular_file(status)) return FileRead::Status::NotRegular;
  return FileRead::Status::Ok;
}

bool SdlFileSource::Exists(const std::string& relative) const {
  const std::filesystem::path path = Path(relative);
  if (CheckOnDisk(path) != FileRead::Status::Ok) return false;
  Rw rw(SDL_RWFromFile(path.c_str(), "rb"));
  return rw != nullptr;
}

FileRead SdlFileSource::Read(const std::string& relative, std::size_t limit) const {
  limit = std::min(limit, std::numeric_limits<std::size_t>::max() - 1);
  const std::filesystem::path path = Path(relative);
  FileRead result;
  result.status = CheckOnDisk(path);
  if (result.status != FileRead::Status::Ok) return result;
  Rw rw(SDL_RWFromFile(path.c_str(), "rb"));
  if (!rw) {
    // In a package a missing file is only seen here.
    result.status = FileRead::Status::Missing;
    return result;
  }
  const Sint64 size = SDL_RWsize(rw.get());
  if (size >= 0 && static_cast<unsigned long long>(size) > limit) {
    result.status = FileRead::Status::TooLarge;
    return result;
  }
  ReadAll(rw.get(), result.bytes, limit, size > 0 ? static_cast<std::size_t>(size) : 0);
  if (result.bytes.size() > limit) {
    result.bytes.clear();
    result.status = FileRead::Status::TooLarge;
  }
  return result;
}

}  // namespace engine::platform
