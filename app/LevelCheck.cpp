#include "app/LevelCheck.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <set>

#include "app/AutoPlayer.h"
#include "app/LevelReach.h"
#include "app/Startup.h"
#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/Material.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Input.h"
#include "game/flow/GameController.h"
#include "game/flow/LevelManager.h"
#include "game/flow/UIManager.h"
#include "game/leaves/DoorController.h"
#include "game/leaves/LevelController.h"
#include "game/leaves/PlayerController.h"

namespace app {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
// The built-in player is stuck once it has swallowed nothing for this long.
constexpr double kStallSeconds = 30;
// Game seconds after the start at which a level counts as not finishable.
constexpr double kLimitSeconds = 600;
// Frames, paused or not, after which the run gives up.
constexpr long kFrameLimit = 60L * 60 * 20;
// The built-in player touches the joystick within its first frames; a level
// it has not started by then is one it cannot play.
constexpr int64_t kStartFrames = 600;

std::string TemplateName(int number) { return "ObjectsLevel" + std::to_string(number); }

// The layer collisions as the run began. A rescue level changes some while
// it plays (its bombs pass the group that throws them) and gives them back
// when it goes; setting them again here keeps each level's check a fresh
// run even when a level is given up on halfway.
const engine::physics::LayerMatrix& StartingLayers() {
  static const engine::physics::LayerMatrix layers = engine::Physics::Layers();
  return layers;
}

void RestoreLayers() {
  const engine::physics::LayerMatrix& start = StartingLayers();
  for (int a = 0; a < static_cast<int>(engine::physics::LayerMatrix::kLayerCount); ++a)
    for (int b = a; b < static_cast<int>(engine::physics::LayerMatrix::kLayerCount); ++b)
      engine::Physics::IgnoreLayerCollision(a, b, !start.Collides(a, b));
}

void ResetEngineStatics() {
  engine::tween::TweenManager::Default().KillAll();
  engine::ui::Input::Reset();
  engine::render::Material::ClearShared();
  RestoreLayers();
}

// What is watched while one level plays.
class LevelRun {
 public:
  explicit LevelRun(int number) { row_.templateName = TemplateName(number); }

  // After every frame; false once the level has ended one way or another.
  bool Observe();
  LevelCheckRow Take() { return std::move(row_); }
  void GiveUp(const std::string& why) { row_.problems.push_back(why); }

 private:
  void Begin(game::LevelController* level);
  bool ObserveLeafLevel(const game::LevelController& level, double now);
  bool ObserveReportedLevel(double now);
  bool Ended(double now);

  LevelCheckRow row_;
  bool begun_ = false;
  std::optional<double> start_;
  engine::Handle<engine::Component> reporter_;  // the level's ILevelCheck, if any
  int collected_ = 0;
  double lastProgress_ = 0;
};

const game::ILevelCheck* AsReporter(engine::Component* c) { return dynamic_cast<const game::ILevelCheck*>(c); }

void LevelRun::Begin(game::LevelController* level) {
  begun_ = true;
  engine::GameObject* root = game::LevelManager::Instance->currentLevelPrefab.Get();
  if (!root || root->Name() != row_.templateName) {
    row_.kind = "?";
    row_.problems.push_back("the template did not load (the log names the fault)");
    return;
  }
  if (auto* reporter = root->GetComponentInChildren<game::ILevelCheck>()) {
    reporter_ = dynamic_cast<engine::Component*>(reporter);
    row_.figures = reporter->CheckFigures();
    row_.kind = row_.figures->kind;
    if (!row_.figures->problem.empty()) row_.problems.push_back(row_.figures->problem);
    return;
  }
  if (!level || level->leavesSpawners.empty()) {
    row_.kind = "?";
    row_.problems.push_back("neither a LevelController with leaf spawners nor a component that reports check figures");
    return;
  }
  row_.kind = "leaf";
  LevelReach reach = LevelReach::Of(*level, *game::PlayerController::Instance);
  row_.leavesPerArea = reach.leavesPerArea;
  row_.leavesTotal = reach.total;
  row_.leavesInReach = reach.inReach;
  row_.passAmount = level->amountToPassArea;
  for (std::string& p : reach.problems) row_.problems.push_back(std::move(p));
  if (row_.passAmount < 1) row_.problems.push_back("the pass amount is 0: no gate can ever open");
}

bool LevelRun::ObserveLeafLevel(const game::LevelController& level, double now) {
  for (size_t i = 0; i < 2 && i < level.doorControllers.size(); ++i)
    if (const game::DoorController* door = level.doorControllers[i].Get();
        door && door->IsOpen() && !row_.gateSeconds[i])
      row_.gateSeconds[i] = now - *start_;
  int collected = game::PlayerController::Instance->leavesCollected;
  if (collected != collected_) {
    collected_ = collected;
    lastProgress_ = now;
  }
  if (now - lastProgress_ < kStallSeconds) return true;
  GiveUp("the built-in player collected " + std::to_string(collected) + " of the " +
         std::to_string(3 * level.amountToPassArea) + " leaves the level asks for, then found none for " +
         std::to_string(static_cast<int>(kStallSeconds)) + " s");
  return false;
}

bool LevelRun::ObserveReportedLevel(double now) {
  const game::ILevelCheck* reporter = AsReporter(reporter_.Get());
  if (!reporter) return true;
  row_.figures = reporter->CheckFigures();
  if (const std::string& problem = row_.figures->problem; !problem.empty()) {
    if (std::find(row_.problems.begin(), row_.problems.end(), problem) == row_.problems.end()) GiveUp(problem);
    return false;
  }
  if (row_.figures->lost) {
    GiveUp("lost after " + std::to_string(static_cast<int>(now - *start_)) + " s: every ally turned");
    return false;
  }
  return true;
}

bool LevelRun::Ended(double now) {
  game::GameController& game = *game::GameController::Instance;
  if (game.IsLevelCompleted()) {
    row_.finished = true;
    row_.finishSeconds = now - *start_;
    return true;
  }
  game::UIManager* ui = game::UIManager::Instance;
  if (ui && ui->restartPanel.Get() && ui->restartPanel->ActiveInHierarchy()) {
    GiveUp("the level was failed (the restart panel came up)");
    return true;
  }
  if (now - *start_ >= kLimitSeconds) {
    GiveUp("not finished after " + std::to_string(static_cast<int>(kLimitSeconds)) + " s of play");
    return true;
  }
  return false;
}

bool LevelRun::Observe() {
  if (!game::GameController::Instance || !game::LevelManager::Instance || !game::PlayerController::Instance) {
    GiveUp("the main scene has no game controller, level manager or machine");
    return false;
  }
  game::LevelController* level = game::LevelManager::Instance->CurrentLevelController();
  // The layout runs on the first frame; its colliders are in place one frame later.
  if (!begun_ && engine::Time::FrameCount() >= 2) {
    Begin(level);
    if (row_.kind == "?") return false;
  }
  double now = engine::Time::GameTime();
  if (!start_ && game::GameController::Instance->IsLevelStarted()) start_ = lastProgress_ = now;
  if (!start_) {
    if (engine::Time::FrameCount() < kStartFrames) return true;
    GiveUp("the built-in player never started the level: it cannot play a level of this kind yet");
    return false;
  }
  // The last frame's figures count too, the winning one included.
  if (const game::ILevelCheck* reporter = AsReporter(reporter_.Get())) row_.figures = reporter->CheckFigures();
  if (Ended(now)) return false;
  if (level && !row_.figures) return ObserveLeafLevel(*level, now);
  return ObserveReportedLevel(now);
}

std::filesystem::path MakeTempDataDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "leafgame-check-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return {};
  return pattern;
}

// Writes the spreadsheet beside its final name and moves it there, so a
// failed write never leaves half a file in place of the last good one.
bool WriteCsvFile(const std::string& path, const std::vector<LevelCheckRow>& rows) {
  std::string temp = path + ".tmp";
  {
    std::ofstream out(temp, std::ios::trunc);
    if (!out) return false;
    WriteLevelCsv(out, rows);
    out.flush();
    if (!out) return false;
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) std::filesystem::remove(temp, ec);
  return !ec;
}

// The number of playable templates, as the level manager counts them.
int CountTemplates(std::optional<uint64_t> seed) {
  engine::Engine engine;
  Startup::PrepareEngine(engine, seed);
  int count = engine.LoadScene("MainScene") && game::LevelManager::Instance
                  ? game::LevelManager::Instance->maxExistingLevelPrefab
                  : -1;
  return count;
}

int ReportLevels(int count, const LevelCheckOptions& options);

}  // namespace

LevelCheckRow CheckLevel(int number, std::optional<uint64_t> seed) {
  ResetEngineStatics();
  LevelRun run(number);
  {
    engine::Engine engine;
    Startup::PrepareEngine(engine, seed);
    if (!engine.LoadScene("MainScene")) {
      run.GiveUp("the scene MainScene is missing or broken (see the log)");
      return run.Take();
    }
    // Play this level: the controller loads the record's level on its first frame.
    if (game::GameController::PlayerData) game::GameController::PlayerData->currentLevel = number;
    engine.SetApplicationPaused(false);
    AutoPlayer player;
    long frame = 0;
    for (; frame < kFrameLimit; ++frame) {
      player.BeforeFrame();
      engine.Tick(kFrame);
      if (!run.Observe()) break;
    }
    if (frame == kFrameLimit)
      run.GiveUp("the level did not end within " + std::to_string(kFrameLimit / 60) + " s, paused or not");
  }
  ResetEngineStatics();
  return run.Take();
}

std::vector<std::string> UnplayedTemplates(int playable) {
  std::vector<std::string> unplayed;
  std::set<int> numbers;
  static const std::regex name(R"(ObjectsLevel([1-9][0-9]{0,8})\.json)");
  // The check runs headless, on the plain file system, which can list; a
  // source that cannot has no templates past a gap to tell of.
  for (const std::string& file : engine::Assets::Get().ListFiles("templates").value_or(std::vector<std::string>{})) {
    std::smatch m;
    if (std::regex_match(file, m, name)) numbers.insert(std::stoi(m[1]));
  }
  for (int n : numbers) {
    if (n <= playable) continue;
    if (n == playable + 1)
      unplayed.push_back(TemplateName(n) + " does not load and counts as missing (the log names the fault)");
    else
      unplayed.push_back(TemplateName(n) + " is never played: " + TemplateName(playable + 1) +
                         " is missing or broken, and levels count from 1 without a gap");
  }
  return unplayed;
}

namespace {

int ReportLevels(int count, const LevelCheckOptions& options) {
  std::vector<LevelCheckRow> rows;
  for (int n = 1; n <= count; ++n) rows.push_back(CheckLevel(n, options.seed));
  PrintLevelTable(std::cout, rows);
  std::vector<std::string> unplayed = UnplayedTemplates(count);
  if (count == 0) unplayed.insert(unplayed.begin(), "there is no level: ObjectsLevel1 is missing or broken");
  for (const std::string& u : unplayed) std::cout << u << '\n';
  if (!options.csvFile.empty() && !WriteCsvFile(options.csvFile, rows))
    return Fail("cannot write the CSV file '" + options.csvFile + "'");
  bool passed = unplayed.empty();
  for (const LevelCheckRow& r : rows) passed = passed && r.Passes();
  std::cout << (passed ? "every level finished with every leaf in reach" : "the level check failed") << std::endl;
  return passed ? 0 : 1;
}

}  // namespace

int RunLevelCheck(const LevelCheckOptions& options) {
  if (!options.csvFile.empty()) {
    // Fail before playing for minutes, without emptying the old sheet.
    std::ofstream probe(options.csvFile, std::ios::app);
    if (!probe) return Fail("cannot write the CSV file '" + options.csvFile + "'");
  }
  std::filesystem::path dataDir = MakeTempDataDir();
  if (dataDir.empty()) return Fail("cannot make a temporary data directory for the check");
  int status = 0;
  {
    Startup startup;
    if (std::string problem = startup.Prepare(options.logFile, dataDir, options.assets, false); !problem.empty()) {
      status = Fail(problem);
    } else {
      int count = CountTemplates(options.seed);
      if (count < 0)
        status = Fail("the scene MainScene is missing or broken (see the log)");
      else
        status = ReportLevels(count, options);
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(dataDir, ec);
  return status;
}

}  // namespace app
