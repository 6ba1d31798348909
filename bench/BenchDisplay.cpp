/*
 * Opens the window first, then the renderer, turning either failure into a skipped benchmark.
 */
#include "bench/BenchDisplay.h"

#include <string>

namespace bench {

bool BenchDisplay::Open(benchmark::State& state) {
  std::string error;
  window = engine::platform::Window::Open({}, error);
  if (!window) {
    state.SkipWithError(("no display: " + error).c_str());
    return false;
  }
  // window stays set on this failure; only the result tells.
  if (!renderer.Init()) {
    state.SkipWithError("the renderer did not start");
    return false;
  }
  renderer.SetViewport(540, 960);
  return true;
}

}  // namespace bench
