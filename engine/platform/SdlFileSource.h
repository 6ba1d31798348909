#pragma once

#include <filesystem>

#include "engine/core/FileSource.h"

namespace engine::platform {

// Asset files read through SDL_RWops. On a desktop that is the assets folder
// on disk; on a phone (root empty) a relative path names a file in the app's
// package, which SDL_RWFromFile opens from the package's assets. The window
// app installs one at start-up; headless runs keep the plain source.
//
// A package cannot be listed, so List answers none: the level manager finds
// its level templates by probing ObjectsLevel1, 2, ... until one is missing.
class SdlFileSource : public FileSource {
 public:
  explicit SdlFileSource(std::filesystem::path root) : root_(std::move(root)) {}

  bool Exists(const std::string& relative) const override;
  FileRead Read(const std::string& relative, std::size_t limit) const override;
  std::optional<std::vector<std::string>> List(const std::string&) const override { return std::nullopt; }
  const std::filesystem::path& Root() const override { return root_; }

 private:
  std::filesystem::path Path(const std::string& relative) const {
    return root_.empty() ? std::filesystem::path(relative) : root_ / relative;
  }
  // Missing or NotRegular for a path on disk that is no regular file; Ok
  // otherwise (also for a path in the package, where neither can be told
  // before opening).
  FileRead::Status CheckOnDisk(const std::filesystem::path& path) const;

  std::filesystem::path root_;
};

}  // namespace engine::platform
