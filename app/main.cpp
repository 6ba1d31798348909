// leafgame: the game's executable. Without --headless it opens the window
// (app/WindowApp); where no window can be opened it says so and plays
// level 1 headless with the built-in player.

#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "app/AutoPlayer.h"
#include "app/WindowApp.h"
#include "engine/core/Application.h"
#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/services/Analytics.h"
#include "engine/services/AnalyticsClient.h"
#include "engine/services/AnalyticsSettings.h"
#include "game/RegisterComponents.h"
#include "game/flow/GameController.h"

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
};

std::filesystem::path DefaultDataDir() {
  // The desktop build keeps its data where SDL's pref path would put it.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::filesystem::path(xdg) / "LeafStudio" / "LeafGame";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "LeafStudio" / "LeafGame";
  return std::filesystem::current_path() / "leafgame-data";
}

std::filesystem::path DefaultAssets() {
  if (const char* env = std::getenv("LEAFGAME_ASSETS"); env && *env) return env;
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec)
    for (auto dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path())
      if (std::filesystem::is_regular_file(dir / "assets" / "settings" / "project.json", ec)) return dir / "assets";
  return "assets";
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "leafgame: %s\n", message.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  CLI::App cli{"leafgame: a leaf-collecting yard game"};
  cli.add_flag("--headless", o.headless, "No window: fixed 1/60 s frames, as fast as possible");
  cli.add_option("--frames", o.frames, "Stop after N frames")->check(CLI::NonNegativeNumber);
  cli.add_flag("--autoplay", o.autoplay, "Let the built-in player play through the real input path");
  cli.add_option("--quit-after-levels", o.quitAfterLevels, "Stop after N completed levels")
      ->check(CLI::PositiveNumber);
  cli.add_option("--data-dir", o.dataDir, "Persistent data directory (save file, analytics queue)");
  cli.add_option("--assets", o.assets, "The assets folder");
  cli.add_option("--log-file", o.logFile, "Write the engine log to this file, one line per entry");
  cli.add_option("--seed", o.seed, "Seed of the random generator");
  cli.add_option("--screenshot", o.screenshot, "With a window: write a PNG of the last frame drawn");
  CLI11_PARSE(cli, argc, argv);

  if (!o.headless) {
    if (auto status = app::RunWindow({o.frames, o.autoplay, o.quitAfterLevels, o.dataDir, o.assets, o.logFile, o.seed,
                                      o.screenshot}))
      return *status;
    std::printf("leafgame: no display here; playing level 1 headless with the built-in player.\n");
    o.headless = true;
    o.autoplay = true;
    if (o.quitAfterLevels < 0) o.quitAfterLevels = 1;
  }
  if (!o.screenshot.empty()) return Fail("--screenshot needs a window, and this build runs headless only");

  std::unique_ptr<std::ofstream> logFile;
  if (!o.logFile.empty()) {
    logFile = std::make_unique<std::ofstream>(o.logFile, std::ios::trunc);
    if (!*logFile) return Fail("cannot write the log file '" + o.logFile + "'");
    engine::Log::AddSink([f = logFile.get()](const engine::LogEntry& e) {
      *f << e.text << '\n';
      f->flush();
    });
  }

  std::filesystem::path dataDir = o.dataDir.empty() ? DefaultDataDir() : std::filesystem::path(o.dataDir);
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  if (ec || !std::filesystem::is_directory(dataDir)) return Fail("cannot use the data directory '" + dataDir.string() + "'");
  engine::Application::SetPersistentDataPath(dataDir);
  engine::Application::SetVersion(LEAFGAME_VERSION);

  std::filesystem::path assets = o.assets.empty() ? DefaultAssets() : std::filesystem::path(o.assets);
  if (!engine::Assets::Get().SetRoot(assets)) return Fail("unusable assets folder '" + assets.string() + "'");

  using namespace engine::services;
  auto settings = AnalyticsSettings::Load(assets / "settings" / "analytics.json");
  if (auto client = AnalyticsClient::Open(AnalyticsClientOptions::ForApp(settings))) {
    client->StartSession();
    Analytics::Install(std::move(client));
  }

  engine::Random::InitState(o.seed.value_or(0x5EEDu));
  engine::Time::ResetForNewRun();
  game::RegisterComponents();
  engine::Engine engine;
  game::InstallSystems(engine);
  if (!engine.LoadScene("MainScene")) return Fail("the scene MainScene is missing or broken (see the log above)");
  // The platform reports one resume right after start-up.
  engine.SetApplicationPaused(false);

  int completed = 0;
  bool wasCompleted = false;

  app::AutoPlayer player;
  const float dt = 1.0f / 60.0f;
  // Headless autoplay without a frame budget still ends: an hour of game time.
  long limit = o.frames >= 0 ? o.frames : (o.autoplay ? 60L * 60 * 60 : -1);
  for (long frame = 0; limit < 0 || frame < limit; ++frame) {
    if (o.autoplay) player.BeforeFrame();
    engine.Tick(dt);
    // A level counts once the controller has acted on its completion.
    bool isCompleted = game::GameController::Instance && game::GameController::Instance->IsLevelCompleted();
    if (isCompleted && !wasCompleted) ++completed;
    wasCompleted = isCompleted;
    // With the built-in player, the last level ends once its level-complete
    // button has loaded the next template.
    if (o.quitAfterLevels > 0 && completed >= o.quitAfterLevels && (!o.autoplay || !isCompleted)) break;
  }
  Analytics::Uninstall();
  if (o.quitAfterLevels > 0 && completed < o.quitAfterLevels) {
    std::fprintf(stderr, "leafgame: stopped after %d of %d levels\n", completed, o.quitAfterLevels);
    return o.frames >= 0 ? 0 : 1;
  }
  return 0;
}
