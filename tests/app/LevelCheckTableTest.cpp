/*
 * Pins the exact text of the two level check outputs, the aligned table of PrintLevelTable and the
 * comma-separated form of WriteLevelCsv. Two fixtures supply a finished leaf row and a finished
 * rescue row; the tests alter copies of the leaf row to get unfinished levels or other leaf
 * counts, then compare the output by words or whole lines.
 */
#include "app/LevelCheckTable.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using app::LevelCheckRow;

// The areas add up to the total, 1416 + 1412 + 1414 = 4242, and all of them are in reach. Figures
// stay unset, so the rescue columns have nothing to show.
LevelCheckRow LeafRow() {
  LevelCheckRow r;
  r.templateName = "ObjectsLevel1";
  r.kind = "leaf";
  r.leavesPerArea = {1416, 1412, 1414};
  r.leavesTotal = r.leavesInReach = 4242;
  r.passAmount = 1345;
  r.gateSeconds[0] = 14.8;
  r.gateSeconds[1] = 28.8;
  r.finishSeconds = 42.8;
  r.finished = true;
  return r;
}

// Leaf counts, pass amount and gate times keep their defaults, which must come out as dashes in
// the table and as empty cells in the spreadsheet.
LevelCheckRow RescueRow() {
  LevelCheckRow r;
  r.templateName = "ObjectsLevel6";
  r.kind = "rescue";
  game::LevelCheckFigures f;
  f.bombsThrown = 3;
  f.enemiesKilled = 7;
  f.alliesLeft = 5;
  f.alliesTotal = 8;
  r.figures = f;
  r.finishSeconds = 30;
  r.finished = true;
  return r;
}

// A final newline adds no empty last line, so the size is the number of lines printed.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Splitting on whitespace makes the comparison independent of column padding, but a cell with a
// space in it counts as several words.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

TEST(LevelCheckTableTest, LeafAndRescueRowsFillTheirOwnColumnsAndProblemsFollowTheTable) {
  LevelCheckRow broken = LeafRow();
  broken.templateName = "ObjectsLevel2";
  broken.finished = false;
  broken.finishSeconds.reset();
  broken.problems = {"area 2: 14 leaves under Gate1/Post0"};
  std::ostringstream out;
  app::PrintLevelTable(out, {LeafRow(), RescueRow(), broken});
  auto lines = Lines(out.str());
  // The header, three rows and one line for the single problem.
  ASSERT_EQ(lines.size(), 5u) << out.str();
  // The eighth word is the finish time times 1.4: 42.8 gives 59.92, shown as 59.9, and in the
  // rescue row 30 gives 42.0.
  EXPECT_EQ(Words(lines[1]), (std::vector<std::string>{"ObjectsLevel1", "leaf", "1416/1412/1414", "1345", "14.8",
                                                       "28.8", "42.8", "59.9", "100%", "-", "-", "-", "finished"}));
  EXPECT_EQ(Words(lines[2]), (std::vector<std::string>{"ObjectsLevel6", "rescue", "-", "-", "-", "-", "30.0", "42.0",
                                                       "-", "3", "7", "5/8", "finished"}));
  // The unfinished row also ends in this word, so the search for the two-word form below is what
  // tells them apart.
  EXPECT_EQ(Words(lines[3]).back(), "finished");
  EXPECT_NE(lines[3].find("NOT finished"), std::string::npos);
  EXPECT_EQ(lines[4], "ObjectsLevel2: area 2: 14 leaves under Gate1/Post0");
  // Columns line up: every row's kind starts where the header's does.
  size_t kind = lines[0].find("kind");
  // Skips the template name and the padding after it to find where the second column starts.
  for (size_t i = 1; i <= 3; ++i) EXPECT_EQ(lines[i].find_first_not_of(' ', lines[i].find(' ')), kind) << lines[i];
}

TEST(LevelCheckTableTest, TheShareInReachIsOnlyAHundredWhenEveryLeafIs) {
  struct Case {
    int total, inReach;
    const char* shown;
  };
  // Rounding to one decimal would turn 9999 of 10000, 99.99%, into 100.0%; the share must stay at
  // 99.9%. A total of zero has no share and shows a dash.
  const Case cases[] = {
      {4242, 4242, "100%"}, {10000, 9999, "99.9%"}, {200000, 199999, "99.9%"}, {10, 5, "50.0%"}, {0, 0, "-"}};
  for (const Case& c : cases) {
    LevelCheckRow r = LeafRow();
    r.leavesTotal = c.total;
    r.leavesInReach = c.inReach;
    std::ostringstream out;
    app::PrintLevelTable(out, {r});
    EXPECT_EQ(Words(Lines(out.str())[1])[8], c.shown) << c.inReach << " of " << c.total;
  }
}

TEST(LevelCheckTableTest, TheSpreadsheetQuotesProblemsAndLeavesCellsThatDoNotApplyEmpty) {
  LevelCheckRow broken = LeafRow();
  broken.finished = false;
  broken.finishSeconds.reset();
  broken.problems = {"area 1: 3 leaves under \"Rock, big\"", "area 3: 2 leaves off the yard"};
  std::ostringstream out;
  app::WriteLevelCsv(out, {LeafRow(), RescueRow(), broken});
  auto lines = Lines(out.str());
  // The header and three rows: problems go into the last cell here, not onto lines of their own.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0],
            "template,kind,leaves_per_area,leaves_total,leaves_in_reach,pass_amount,gate1_s,gate2_s,finish_s,"
            "new_player_s,bombs_thrown,enemies_killed,allies_left,allies_total,finished,problems");
  EXPECT_EQ(lines[1], "ObjectsLevel1,leaf,1416/1412/1414,4242,4242,1345,14.80,28.80,42.80,59.92,,,,,yes,");
  EXPECT_EQ(lines[2], "ObjectsLevel6,rescue,,,,,,,30.00,42.00,3,7,5,8,yes,");
  // The gate times remain while finish and new-player times are empty. Both problems share one
  // quoted cell, joined by a semicolon, with the inner quotes doubled so that the comma and quotes
  // do not end it.
  EXPECT_EQ(lines[3],
            "ObjectsLevel1,leaf,1416/1412/1414,4242,4242,1345,14.80,28.80,,,,,,,no,"
            "\"area 1: 3 leaves under \"\"Rock, big\"\"; area 3: 2 leaves off the yard\"");
}

}  // namespace
