#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "game/flow/ILevelCheck.h"

namespace app {

// A new player takes this much longer than the built-in player's tidy rows.
constexpr double kNewPlayerFactor = 1.4;

// One level as the level check played it. Times are seconds of game time
// since the level started (the first touch on the joystick).
struct LevelCheckRow {
  std::string templateName;
  std::string kind;                // "leaf", or what the level reports
  std::vector<int> leavesPerArea;  // leaf levels only
  int leavesTotal = 0;
  int leavesInReach = 0;
  int passAmount = 0;
  std::optional<double> gateSeconds[2];
  std::optional<double> finishSeconds;
  std::optional<game::LevelCheckFigures> figures;  // levels that report their own figures
  bool finished = false;
  // Why the level fails the check: out-of-reach leaves, why it did not finish.
  std::vector<std::string> problems;

  bool Passes() const { return finished && problems.empty(); }
};

// The table for a terminal, one row per level, then one line per problem.
void PrintLevelTable(std::ostream& out, const std::vector<LevelCheckRow>& rows);
// The same figures for a spreadsheet: a header line, then one line per level.
void WriteLevelCsv(std::ostream& out, const std::vector<LevelCheckRow>& rows);

}  // namespace app
