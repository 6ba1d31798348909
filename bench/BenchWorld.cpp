/*
 * Builds a game world in order: folders, save and random seed, then the engine with its systems;
 * Start loads the scene and Frames advances it.
 */
#include "bench/BenchWorld.h"

#include "engine/core/Application.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/RegisterComponents.h"
#include "game/flow/SaveSystem.h"

namespace bench {

BenchWorld::BenchWorld(const std::string& dataFolder, int level, uint64_t seed)
    : data(std::filesystem::temp_directory_path() / dataFolder) {
  // Static, so registration runs once per process however many worlds are built.
  static const bool registered = [] {
    game::RegisterComponents();
    return true;
  }();
  (void)registered;
  engine::Log::SetEchoToStderr(false, false);
  // Worlds given the same folder name share it: a new one wipes the earlier save.
  std::filesystem::remove_all(data);
  std::filesystem::create_directories(data);
  engine::Application::SetPersistentDataPath(data);
  engine::Assets::Get().SetRoot(LEAFGAME_ASSETS_DIR);
  game::SaveSystem::SavePlayerData({1, 1, level});
  engine::Random::InitState(seed);
  engine = std::make_unique<engine::Engine>();
  game::InstallSystems(*engine);
}

void BenchWorld::Start() {
  engine->LoadScene("MainScene");
  engine->SetApplicationPaused(false);
}

void BenchWorld::Frames(int n) {
  // Fixed steps: 60 frames tick one second in total, however long they take.
  for (int i = 0; i < n; ++i) engine->Tick(1.0f / 60.0f);
}

}  // namespace bench
