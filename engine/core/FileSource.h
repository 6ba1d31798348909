#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// What reading one file gave: its bytes, or why there are none.
struct FileRead {
  enum class Status { Ok, Missing, NotRegular, TooLarge, Unreadable };
  Status status = Status::Missing;
  std::vector<unsigned char> bytes;

  bool Ok() const { return status == Status::Ok; }
  // "not a regular file", "larger than 1048576 bytes", ...; empty when Ok.
  std::string Problem(std::size_t limit) const;
};

// Where the game's asset files come from. Assets reads every asset through
// one of these: the plain file system by default, the app's package on a
// phone (engine/platform's SdlFileSource). Paths are relative to the source's
// root with '/' separators, and Assets only passes names it has checked, so a
// source never sees ".." or an absolute path from a document.
//
// Read must be safe to call from a worker thread (background scene loads)
// while the main thread reads too. The persistent data directory (save,
// settings, analytics queue) is not an asset and never goes through here.
class FileSource {
 public:
  virtual ~FileSource() = default;

  // True for a regular file at relative; false for a directory, a FIFO, a
  // device or nothing.
  virtual bool Exists(const std::string& relative) const = 0;

  // The whole file, refused without blocking when it is not a regular file
  // (a FIFO planted in the folder must not hang the game) and without reading
  // it when it holds more than limit bytes.
  virtual FileRead Read(const std::string& relative, std::size_t limit) const = 0;

  // The names of the regular files directly in the folder dir, sorted; none
  // when this source cannot list folders (a phone's package). Callers that
  // must work everywhere probe names instead (ObjectsLevel1, 2, ... until one
  // is missing).
  virtual std::optional<std::vector<std::string>> List(const std::string& dir) const = 0;

  // The folder the relative paths start from, for messages ("file not found
  // in ..."). May be empty for a package.
  virtual const std::filesystem::path& Root() const = 0;
};

// The plain file system below a folder: headless runs, tests and tools.
class PlainFileSource : public FileSource {
 public:
  explicit PlainFileSource(std::filesystem::path root) : root_(std::move(root)) {}

  bool Exists(const std::string& relative) const override;
  FileRead Read(const std::string& relative, std::size_t limit) const override;
  std::optional<std::vector<std::string>> List(const std::string& dir) const override;
  const std::filesystem::path& Root() const override { return root_; }

 private:
  std::filesystem::path root_;
};

// Reads the file at path with the rules of FileSource::Read. The plain source
// uses it; so does any source whose files are on the file system.
FileRead ReadRegularFile(const std::filesystem::path& path, std::size_t limit);

}  // namespace engine
