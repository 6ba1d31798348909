#pragma once

// Shared set-up of the fuzz targets that read through the asset store.

#include <cstdlib>
#include <filesystem>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"

namespace fuzz {

// The shipped assets ($LEAFGAME_ASSETS, else the source tree's), as the
// store's root; the log stays quiet, since every bad input logs a line.
inline std::filesystem::path ShippedAssets() {
  if (const char* env = std::getenv("LEAFGAME_ASSETS"); env && *env) return env;
  return LEAFGAME_FUZZ_ASSETS;
}

inline void QuietLog() { engine::Log::SetEchoToStderr(false, false); }

}  // namespace fuzz
