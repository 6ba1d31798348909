#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/LevelCheckTable.h"

namespace app {

struct LevelCheckOptions {
  std::string assets;   // empty: the default assets folder
  std::string logFile;  // empty: no log file
  std::string csvFile;  // empty: no spreadsheet
  std::optional<uint64_t> seed;
};

// leafgame --check-levels: plays every level template, each in a fresh main
// scene, with the built-in player through the real input path, and prints
// one row per level. The run keeps its save file in a temporary data
// directory and opens no analytics client, so neither the player's own data
// nor the analytics service sees the levels it plays.
// Returns the exit status: 0 when every level finished with every leaf in
// reach, 1 when one did not (the reasons are printed under the table), 2 when
// the check could not run at all (unusable assets, an unwritable CSV file).
int RunLevelCheck(const LevelCheckOptions& options);

// Plays the template of one level number to its end (or until the built-in
// player makes no more progress) and measures it. The engine's statics
// (time, random generator, input, tweens) are reset first.
LevelCheckRow CheckLevel(int number, std::optional<uint64_t> seed);

// Templates that exist as files but are never played: one that does not
// load (it counts as missing) and any after the first missing number.
std::vector<std::string> UnplayedTemplates(int playable);

}  // namespace app
