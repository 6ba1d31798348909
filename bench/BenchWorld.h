#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/EngineContext.h"

namespace bench {

// A fresh game world for a benchmark, on the shipped assets: an engine
// context of its own (time, input, tweens, screen and the rest as at start),
// an empty data directory in the system's temporary folder whose save starts
// at level, the random stream seeded, quiet logging, and an engine with the
// game's systems. Add further systems, then Start.
struct BenchWorld {
  BenchWorld(const std::string& dataFolder, int level, uint64_t seed = 7);

  // Loads the main scene and reports the start-up resume, as the app does.
  void Start();
  void Frames(int n);

  engine::ScopedEngineContext context;  // first: everything below lives in it
  std::filesystem::path data;
  std::unique_ptr<engine::Engine> engine;
};

}  // namespace bench
