#pragma once

#include <benchmark/benchmark.h>

#include <memory>

#include "engine/platform/Window.h"
#include "engine/render/GlRenderer.h"

namespace bench {

// A window with a started GLES 3.0 renderer at the portrait default size, for
// the benchmarks that submit frames to real GL (software Mesa under Xvfb).
struct BenchDisplay {
  // False, with the benchmark skipped and the reason given, when there is no
  // display or the renderer does not start.
  bool Open(benchmark::State& state);

  std::unique_ptr<engine::platform::Window> window;
  engine::render::GlRenderer renderer;
};

}  // namespace bench
