// leafgame: the game's executable. Without --headless it opens the window
// (app/WindowApp); where no window can be opened it says so and plays
// level 1 headless with the built-in player.

#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "app/Arguments.h"
#include "app/AutoPlayer.h"
#include "app/LevelCheck.h"
#include "app/StartLevel.h"
#include "app/Startup.h"
#include "app/WindowApp.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/flow/GameController.h"
#include "game/flow/LevelManager.h"

namespace {

struct Options {
  bool headless = false;
  long frames = -1;
  bool autoplay = false;
  int quitAfterLevels = -1;
  std::string dataDir;
  std::string assets;
  std::string logFile;
  std::optional<uint64_t> seed;
  std::string screenshot;
  bool checkLevels = false;
  std::string csv;
  int level = 0;  // 0: the saved level
};

// A level takes the built-in player a few minutes of game time at most.
constexpr long kAutoplayFramesPerLevel = 60L * 60 * 60;

std::filesystem::path DefaultDataDir() {
  // The desktop build keeps its data where SDL's pref path would put it.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::filesystem::path(xdg) / "LeafStudio" / "LeafGame";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "LeafStudio" / "LeafGame";
  return std::filesystem::current_path() / "leafgame-data";
}

}  // namespace

int main(int argc, char** argv) {
  using app::Fail;
  using app::ApplyStartLevel;
  using app::Startup;
  // The run's engine state; whatever the run installed is torn down with it,
  // in order, before the process ends.
  engine::ScopedEngineContext context;
  Options o;
  CLI::App cli{"leafgame: a leaf-collecting yard game"};
  cli.add_flag("--headless", o.headless, "No window: fixed 1/60 s frames, as fast as possible");
  constexpr auto kLongMax = static_cast<uint64_t>(std::numeric_limits<long>::max());
  constexpr auto kIntMax = static_cast<uint64_t>(std::numeric_limits<int>::max());
  cli.add_option("--frames", o.frames, "Stop after N frames")->check(app::WholeNumber(0, kLongMax));
  cli.add_flag("--autoplay", o.autoplay, "Let the built-in player play through the real input path");
  cli.add_option("--quit-after-levels", o.quitAfterLevels, "Stop after N completed levels")
      ->check(app::WholeNumber(1, kIntMax));
  cli.add_option("--data-dir", o.dataDir, "Persistent data directory (save file, analytics queue)");
  cli.add_option("--assets", o.assets, "The assets folder");
  cli.add_option("--log-file", o.logFile, "Write the engine log to this file, one line per entry");
  cli.add_option("--seed", o.seed, "Seed of the random generator")
      ->check(app::WholeNumber(0, std::numeric_limits<uint64_t>::max()));
  cli.add_option("--screenshot", o.screenshot, "With a window: write a PNG of the last frame drawn");
  cli.add_option("--level", o.level, "Start the run at level N (saved as the current level)")
      ->check(app::WholeNumber(1, kIntMax));
  auto* check = cli.add_flag("--check-levels", o.checkLevels,
                             "Play every level template headless with the built-in player and print a table");
  cli.add_option("--csv", o.csv, "With --check-levels: also write the table to this CSV file")->needs(check);
  if (auto status = app::ParseArguments(cli, argc, argv)) return *status;

  if (o.checkLevels) {
    if (o.frames >= 0 || o.autoplay || o.quitAfterLevels > 0 || !o.screenshot.empty() || !o.dataDir.empty() ||
        o.level > 0)
      return Fail(
          "--check-levels plays every level itself, headless, in a temporary data directory; "
          "it takes no --frames, --autoplay, --quit-after-levels, --screenshot, --data-dir or --level");
    return app::RunLevelCheck({o.assets, o.logFile, o.csv, o.seed});
  }

  if (!o.headless) {
    if (auto status = app::RunWindow({o.frames, o.autoplay, o.quitAfterLevels, o.dataDir, o.assets, o.logFile, o.seed,
                                      o.screenshot, o.level}))
      return *status;
    std::printf("leafgame: no display here; playing level 1 headless with the built-in player.\n");
    o.headless = true;
    o.autoplay = true;
    if (o.quitAfterLevels < 0) o.quitAfterLevels = 1;
  }
  if (!o.screenshot.empty()) return Fail("--screenshot needs a window, and this build runs headless only");

  Startup startup;
  std::filesystem::path dataDir = o.dataDir.empty() ? DefaultDataDir() : std::filesystem::path(o.dataDir);
  if (std::string problem = startup.Prepare(o.logFile, dataDir, o.assets); !problem.empty()) return Fail(problem);

  engine::Engine engine;
  Startup::PrepareEngine(engine, o.seed);
  if (!engine.LoadScene("MainScene")) return Fail("the scene MainScene is missing or broken (see the log above)");
  if (o.level > 0) ApplyStartLevel(o.level);
  // The platform reports one resume right after start-up.
  engine.SetApplicationPaused(false);

  int completed = 0;
  bool wasCompleted = false;

  app::AutoPlayer player;
  const float dt = 1.0f / 60.0f;
  // Headless autoplay without a frame budget still ends: a level the player
  // has not finished within an hour of game time stops the run.
  const long stallLimit = o.frames < 0 && o.autoplay ? kAutoplayFramesPerLevel : -1;
  long sinceCompletion = 0;
  for (long frame = 0; o.frames < 0 || frame < o.frames; ++frame) {
    if (o.autoplay) player.BeforeFrame();
    engine.Tick(dt);
    // A level counts once the controller has acted on its completion.
    bool isCompleted = game::GameController::Instance && game::GameController::Instance->IsLevelCompleted();
    if (isCompleted && !wasCompleted) {
      ++completed;
      sinceCompletion = 0;
    }
    wasCompleted = isCompleted;
    if (stallLimit > 0 && ++sinceCompletion > stallLimit) {
      const int level = game::LevelManager::Instance ? game::LevelManager::Instance->CurrentLevel() : completed + 1;
      std::fprintf(stderr, "leafgame: the built-in player did not finish level %d within an hour of game time\n",
                   level);
      return 1;
    }
    // With the built-in player, the last level ends once its level-complete
    // button has loaded the next template.
    if (o.quitAfterLevels > 0 && completed >= o.quitAfterLevels && (!o.autoplay || !isCompleted)) break;
  }
  if (o.quitAfterLevels > 0 && completed < o.quitAfterLevels) {
    std::fprintf(stderr, "leafgame: stopped after %d of %d levels\n", completed, o.quitAfterLevels);
    return o.frames >= 0 ? 0 : 1;
  }
  return 0;
}
