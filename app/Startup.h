#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Engine;
class FileSource;
}

namespace app {

// What the headless run and the window share before the first frame: the
// log file, the data directory, the app's version, the assets and the
// analytics client. Undone (log sink removed, analytics closed) on
// destruction.
class Startup {
 public:
  Startup() = default;
  ~Startup();
  Startup(const Startup&) = delete;
  Startup& operator=(const Startup&) = delete;

  // Makes the source the assets are read through from the assets folder
  // found (on a phone, without --assets, from an empty root: the app's
  // package); without one (headless runs, the level check) they are read
  // from the plain file system. Call before Prepare.
  using AssetSource = std::function<std::unique_ptr<const engine::FileSource>(const std::filesystem::path& folder)>;
  void ReadAssetsThrough(AssetSource make) { assetSource_ = std::move(make); }

  // An empty string on success, else what is wrong, for the user. Without
  // analytics no client is opened: the level check's played levels must not
  // reach the analytics service as a player's progress.
  std::string Prepare(const std::string& logFile, const std::filesystem::path& dataDir, const std::string& assets,
                      bool analytics = true);

  // Seeds the random generator, resets time, registers the game's components
  // and gives engine the game's scene systems.
  static void PrepareEngine(engine::Engine& engine, std::optional<uint64_t> seed);

 private:
  // The assets option when given; on a phone reading through a source, the
  // package (an empty root); else the first of AssetsCandidates that holds
  // assets.
  std::optional<std::filesystem::path> FindAssets(const std::string& option) const;
  bool UseAssets(const std::filesystem::path& folder) const;
  static void PrepareServices();

  AssetSource assetSource_;
  std::unique_ptr<std::ofstream> log_;
  int sink_ = 0;
};

// Where the assets folder is looked for, in order: $LEAFGAME_ASSETS alone
// when set; else an assets/ folder in or above the executable's folder, then
// ../share/leafgame/assets from it (an installed game), then ./assets.
std::vector<std::filesystem::path> AssetsCandidates();
// The first candidate holding settings/project.json, if any.
std::optional<std::filesystem::path> DefaultAssets();

// Writes "leafgame: message" to stderr; the exit status of a failed start.
int Fail(const std::string& message);

}  // namespace app
