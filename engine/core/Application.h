#pragma once

#include <filesystem>
#include <string>

namespace engine {

// Process-wide facts about the running app. Set once by the executable (or a
// test fixture) before any scene is loaded.
class Application {
 public:
  // The persistent data directory: save file and analytics queues live here.
  static const std::filesystem::path& PersistentDataPath();
  static void SetPersistentDataPath(std::filesystem::path path);

  // The version string of the build, e.g. "0.1.0".
  static const std::string& Version();
  static void SetVersion(std::string version);
};

}  // namespace engine
