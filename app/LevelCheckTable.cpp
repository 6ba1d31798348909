/*
 * Writes the results of a level check in two forms, an aligned text table for reading and
 * comma-separated values for a spreadsheet. Each row is first turned into a list of text cells,
 * then laid out or quoted. A row with figures is treated as a reported level and one without as a
 * leaf level, which decides the columns that are filled. The table marks a missing value with a
 * dash and shows one decimal; the CSV leaves it empty and keeps two.
 */
#include "app/LevelCheckTable.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

namespace app {
namespace {

std::string Fixed(double v, int decimals) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

std::string Seconds(const std::optional<double>& s) { return s ? Fixed(*s, 1) : "-"; }

std::string NewPlayer(const LevelCheckRow& r) {
  return r.finishSeconds ? Fixed(*r.finishSeconds * kNewPlayerFactor, 1) : "";
}

// Areas of 40, 35 and 50 leaves become "40/35/50"; no areas give an empty string.
std::string Join(const std::vector<int>& values, char sep) {
  std::string s;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) s += sep;
    s += std::to_string(values[i]);
  }
  return s;
}

// "100%" only when every leaf is in reach; a single leaf short never rounds up.
std::string ReachShare(const LevelCheckRow& r) {
  // Also keeps the division below from a zero total, as in rows where no leaves were counted.
  if (r.leavesTotal == 0) return "-";
  if (r.leavesInReach == r.leavesTotal) return "100%";
  // Without the cap, 1999 of 2000 leaves, 99.95%, could print as 100.0%.
  double share = std::min(99.9, 100.0 * r.leavesInReach / r.leavesTotal);
  return Fixed(share, 1) + "%";
}

// A template that did not load has no figures either, so it lands here and shows its leaf columns
// with whatever the row holds.
bool IsLeaf(const LevelCheckRow& r) { return !r.figures; }

// Finishing is not enough to pass: a level played to its end that still fails Passes() gets the
// middle wording.
std::string Result(const LevelCheckRow& r) {
  if (r.Passes()) return "finished";
  return r.finished ? "finished, with errors" : "NOT finished";
}

// The order must match the headings in PrintLevelTable. That function sizes its widths by the
// heading row, so a cell more than there are headings would index past them.
std::vector<std::string> Cells(const LevelCheckRow& r) {
  const bool leaf = IsLeaf(r);
  const game::LevelCheckFigures* f = r.figures ? &*r.figures : nullptr;
  // Allies left over allies in all, as in "3/5".
  auto margin = [&] { return f ? std::to_string(f->alliesLeft) + "/" + std::to_string(f->alliesTotal) : "-"; };
  return {r.templateName,
          r.kind,
          leaf ? Join(r.leavesPerArea, '/') : "-",
          leaf ? std::to_string(r.passAmount) : "-",
          Seconds(r.gateSeconds[0]),
          Seconds(r.gateSeconds[1]),
          Seconds(r.finishSeconds),
          r.finishSeconds ? NewPlayer(r) : "-",
          ReachShare(r),
          f ? std::to_string(f->bombsThrown) : "-",
          f ? std::to_string(f->enemiesKilled) : "-",
          margin(),
          Result(r)};
}

// Wraps a cell only if a comma, quote or line break would split it, and doubles the quotes inside:
// a "b" becomes "a ""b""".
std::string Quoted(const std::string& s) {
  if (s.find_first_of(",\"\n") == std::string::npos) return s;
  std::string q = "\"";
  for (char c : s) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + "\"";
}

// Puts all problems into one cell, so a row keeps its number of columns however many there are.
std::string JoinProblems(const std::vector<std::string>& problems) {
  std::string s;
  for (size_t i = 0; i < problems.size(); ++i) s += (i ? "; " : "") + problems[i];
  return s;
}

}  // namespace

void PrintLevelTable(std::ostream& out, const std::vector<LevelCheckRow>& rows) {
  std::vector<std::vector<std::string>> table = {{"template", "kind", "leaves per area", "pass", "gate 1 s", "gate 2 s",
                                                  "finish s", "new player s", "in reach", "bombs", "killed", "margin",
                                                  "result"}};
  for (const LevelCheckRow& r : rows) table.push_back(Cells(r));
  // The heading row is part of the table, so a column is at least as wide as its heading.
  std::vector<size_t> width(table[0].size(), 0);
  for (const auto& line : table)
    for (size_t c = 0; c < line.size(); ++c) width[c] = std::max(width[c], line[c].size());
  for (const auto& line : table) {
    std::string text;
    for (size_t c = 0; c < line.size(); ++c) {
      bool last = c + 1 == line.size();
      // Pads to the column's width plus a gap of two: "leaf" in a column 8 wide gets 6 spaces. The
      // last cell gets none, so lines have no trailing blanks.
      text += last ? line[c] : line[c] + std::string(width[c] - line[c].size() + 2, ' ');
    }
    out << text << '\n';
  }
  // Problems follow the table, named by template, because their long text would stretch a column.
  for (const LevelCheckRow& r : rows)
    for (const std::string& p : r.problems) out << r.templateName << ": " << p << '\n';
}

void WriteLevelCsv(std::ostream& out, const std::vector<LevelCheckRow>& rows) {
  // These names and the cells below must keep the same order and number; nothing checks that they
  // agree.
  out << "template,kind,leaves_per_area,leaves_total,leaves_in_reach,pass_amount,gate1_s,gate2_s,finish_s,"
         "new_player_s,bombs_thrown,enemies_killed,allies_left,allies_total,finished,problems\n";
  for (const LevelCheckRow& r : rows) {
    const bool leaf = IsLeaf(r);
    const game::LevelCheckFigures* f = r.figures ? &*r.figures : nullptr;
    // Empty rather than a dash, so the column holds nothing but numbers.
    auto opt = [](const std::optional<double>& s) { return s ? Fixed(*s, 2) : std::string(); };
    std::vector<std::string> cells = {r.templateName,
                                      r.kind,
                                      Join(r.leavesPerArea, '/'),
                                      leaf ? std::to_string(r.leavesTotal) : "",
                                      leaf ? std::to_string(r.leavesInReach) : "",
                                      leaf ? std::to_string(r.passAmount) : "",
                                      opt(r.gateSeconds[0]),
                                      opt(r.gateSeconds[1]),
                                      opt(r.finishSeconds),
                                      r.finishSeconds ? Fixed(*r.finishSeconds * kNewPlayerFactor, 2) : "",
                                      f ? std::to_string(f->bombsThrown) : "",
                                      f ? std::to_string(f->enemiesKilled) : "",
                                      f ? std::to_string(f->alliesLeft) : "",
                                      f ? std::to_string(f->alliesTotal) : "",
                                      r.finished ? "yes" : "no",
                                      JoinProblems(r.problems)};
    // Quoting happens here for all cells alike, so the cells above hold plain text and must not be
    // quoted beforehand.
    for (size_t c = 0; c < cells.size(); ++c) out << (c ? "," : "") << Quoted(cells[c]);
    out << '\n';
  }
}

}  // namespace app
