#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace app {

// What the command line asks of a windowed run (see the README's table).
struct WindowRunOptions {
  long frames = -1;
  bool autoplay = false;
  int quitAfterLevels = -1;
  std::string dataDir;  // empty: SDL's pref path
  std::string assets;   // empty: the default assets folder
  std::string logFile;
  std::optional<uint64_t> seed;
  std::string screenshot;  // PNG of the last frame drawn, when set
  int level = 0;           // start at this level (saved); 0: the saved level
};

// Runs the game in a window with real frame times until the window closes,
// the frame budget or the level count is reached. Returns the exit status,
// or none when no window can be opened (no display), so the caller can
// fall back to a headless run.
std::optional<int> RunWindow(const WindowRunOptions& options);

}  // namespace app
