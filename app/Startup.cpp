#include "app/Startup.h"

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/services/AmplitudeSettings.h"
#include "engine/services/Analytics.h"
#include "engine/services/AnalyticsClient.h"
#include "engine/services/AnalyticsSettings.h"
#include "engine/services/FacebookClient.h"
#include "engine/services/FacebookSettings.h"
#include "engine/services/SocialClient.h"
#include "game/RegisterComponents.h"

namespace app {

std::vector<std::filesystem::path> AssetsCandidates() {
  if (const char* env = std::getenv("LEAFGAME_ASSETS"); env && *env) return {env};
  std::vector<std::filesystem::path> candidates;
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // The build tree keeps assets/ above the executable; an installed game
    // keeps them in share/leafgame/ beside bin/.
    for (auto dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path())
      candidates.push_back(dir / "assets");
    candidates.push_back(exe.parent_path().parent_path() / "share" / "leafgame" / "assets");
  }
  candidates.push_back(std::filesystem::current_path(ec) / "assets");
  return candidates;
}

std::optional<std::filesystem::path> DefaultAssets() {
  std::error_code ec;
  for (const auto& dir : AssetsCandidates())
    if (std::filesystem::is_regular_file(dir / "settings" / "project.json", ec)) return dir;
  return std::nullopt;
}

namespace {

std::string NoAssetsMessage() {
  std::string message = "no assets folder found; looked for settings/project.json in";
  for (const auto& dir : AssetsCandidates()) message += "\n  " + dir.string();
  return message + "\npass --assets DIR or set LEAFGAME_ASSETS";
}

}  // namespace

int Fail(const std::string& message) {
  std::fprintf(stderr, "leafgame: %s\n", message.c_str());
  return 2;
}

Startup::~Startup() {
  // The last sends are bounded by the clients' own short timeout.
  engine::services::Analytics::Shutdown();
  engine::services::Social::Uninstall();
  if (sink_) engine::Log::RemoveSink(sink_);
}

std::string Startup::Prepare(const std::string& logFile, const std::filesystem::path& dataDir,
                             const std::string& assetsOption, bool analytics) {
  if (!logFile.empty()) {
    log_ = std::make_unique<std::ofstream>(logFile, std::ios::trunc);
    if (!*log_) return "cannot write the log file '" + logFile + "'";
    sink_ = engine::Log::AddSink([f = log_.get()](const engine::LogEntry& e) {
      *f << e.text << '\n';
      f->flush();
    });
  }

  std::error_code ec;
  if (dataDir.empty()) return "no data directory; pass --data-dir";
  std::filesystem::create_directories(dataDir, ec);
  if (ec || !std::filesystem::is_directory(dataDir)) return "cannot use the data directory '" + dataDir.string() + "'";
  engine::Application::SetPersistentDataPath(dataDir);
  engine::Application::SetVersion(LEAFGAME_VERSION);

  std::optional<std::filesystem::path> found = FindAssets(assetsOption);
  if (!found) return NoAssetsMessage();
  const std::filesystem::path& assets = *found;
  if (!UseAssets(assets)) {
    if (assets.empty()) return "unusable assets in the app's package (see the log above)";
    return "unusable assets folder '" + std::filesystem::absolute(assets).string() + "' (see the log above)";
  }

  // The level check plays levels no player played: it reports nothing.
  if (analytics) PrepareServices();
  return {};
}

std::optional<std::filesystem::path> Startup::FindAssets(const std::string& option) const {
  if (!option.empty()) return std::filesystem::path(option);
#ifdef __ANDROID__
  // A phone's assets are in the app's package, which has no folder: the
  // empty root makes the installed source (SDL's) read them from there.
  if (assetSource_) return std::filesystem::path();
#endif
  return DefaultAssets();
}

bool Startup::UseAssets(const std::filesystem::path& folder) const {
  // The empty root is the package: nothing on disk to look at first.
  if (assetSource_ && folder.empty()) return engine::Assets::Get().SetSource(assetSource_(folder));
  std::error_code ec;
  // A folder that is not there is reported by SetRoot, whatever the source.
  if (!assetSource_ || !std::filesystem::is_directory(folder, ec)) return engine::Assets::Get().SetRoot(folder);
  return engine::Assets::Get().SetSource(assetSource_(folder));
}

// The services start on the main scene's first frames (GAManager,
// FacebookManager); here they only learn their settings.
void Startup::PrepareServices() {
  using namespace engine::services;
  const engine::FileSource& assets = engine::Assets::Get().Source();
  Analytics::Configure(AnalyticsClientOptions::ForApp(AnalyticsSettings::Load(assets, "settings/analytics.json")));
  Social::Install(std::make_unique<FacebookClient>(
      FacebookClientOptions::ForApp(FacebookSettings::Load(assets, "settings/facebook.json"))));
  AmplitudeSettings::SetProjectKey(AmplitudeSettings::Load(assets, "settings/amplitude.json").apiKey);
}

void Startup::PrepareEngine(engine::Engine& engine, std::optional<uint64_t> seed) {
  engine::Random::InitState(seed.value_or(0x5EEDu));
  engine::Time::ResetForNewRun();
  game::RegisterComponents();
  game::InstallSystems(engine);
}

}  // namespace app
