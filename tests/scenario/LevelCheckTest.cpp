// The level check as a designer runs it: `leafgame --check-levels`, on the
// shipped templates and on a copy of the assets with a designer's mistakes.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/RunCommand.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

using RunResult = testing_support::CommandResult;

RunResult Leafgame(const std::string& args) {
  std::string command = std::string(LEAFGAME_EXE) + " " + args + " 2>&1";
  return testing_support::RunCommand(command);
}

// One spreadsheet line, quoted cells unquoted.
std::vector<std::string> CsvCells(const std::string& line) {
  // Starting with one empty cell makes an empty line give one cell, and a comma at the end of a
  // line give a last empty one.
  std::vector<std::string> cells(1);
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    // Inside quotes a doubled quote stands for one. It has to be tested before the single quote,
    // which would toggle twice and lose the character. The line "a ""b"", c",5 gives two cells, a
    // "b", c and 5: the comma inside the quotes stays as text.
    if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"')
      cells.back() += line[++i];
    else if (c == '"')
      quoted = !quoted;
    else if (c == ',' && !quoted)
      cells.emplace_back();
    else
      cells.back() += c;
  }
  return cells;
}

// The CSV's rows by template, each a map from column name to cell.
std::map<std::string, std::map<std::string, std::string>> ReadCsv(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  std::vector<std::string> header = CsvCells(line);
  std::map<std::string, std::map<std::string, std::string>> rows;
  // Rows are taken line by line, so a quoted cell must not contain a line break.
  while (std::getline(in, line)) {
    std::vector<std::string> cells = CsvCells(line);
    std::map<std::string, std::string> row;
    // A row shorter than the header leaves its last columns out, and reading them later through
    // operator[] gives an empty string.
    for (size_t c = 0; c < header.size() && c < cells.size(); ++c) row[header[c]] = cells[c];
    // Two rows for one template would fall together here, with the later one kept, so rows.size()
    // counts distinct templates.
    rows[row["template"]] = row;
  }
  return rows;
}

// Counts up from 1 to the first gap: with files 1, 2 and 4 it gives 2.
int ShippedLevelCount() {
  int n = 0;
  while (fs::exists(fs::path(LEAFGAME_TEST_ASSETS) / "templates" / ("ObjectsLevel" + std::to_string(n + 1) + ".json")))
    ++n;
  return n;
}

TEST(LevelCheckTest, EveryShippedLevelFinishesWithEveryLeafInReachAndAtItsPace) {
  testing_support::TempDir dir;
  fs::path csv = dir.Path() / "levels.csv";
  RunResult r = Leafgame("--check-levels --assets " + std::string(LEAFGAME_TEST_ASSETS) + " --csv " + csv.string());
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("every level finished with every leaf in reach"), std::string::npos) << r.output;

  auto rows = ReadCsv(csv);
  const int levels = ShippedLevelCount();
  ASSERT_GE(levels, 1);
  ASSERT_EQ(rows.size(), static_cast<size_t>(levels)) << r.output;
  double previous = 0;
  for (int n = 1; n <= levels; ++n) {
    std::string name = "ObjectsLevel" + std::to_string(n);
    // operator[] adds an empty row when the template is missing, so the check for "yes" below
    // fails with the level's name in the trace.
    auto& row = rows[name];
    SCOPED_TRACE(name);
    EXPECT_EQ(row["finished"], "yes");
    EXPECT_EQ(row["problems"], "");
    // std::stod throws on an empty string, so a level without a finish time has to stop the test
    // here.
    ASSERT_FALSE(row["finish_s"].empty());
    double finish = std::stod(row["finish_s"]);
    if (row["kind"] == "rescue") {
      // Won with the group walking to the pad: some allies still blue, and
      // the built-in player's bombs thrown on the way.
      EXPECT_NE(r.output.find(name + "  rescue"), std::string::npos) << "a row in the table";
      ASSERT_FALSE(row["allies_total"].empty());
      EXPECT_GE(std::stoi(row["allies_left"]), 1);
      EXPECT_LE(std::stoi(row["allies_left"]), std::stoi(row["allies_total"]));
      EXPECT_GE(std::stoi(row["bombs_thrown"]), 1);
      EXPECT_GE(std::stoi(row["enemies_killed"]), 0);
      // Skips the pace checks and leaves previous alone, so a leaf level is measured against the
      // last leaf level: level 4 against level 2 when level 3 is a rescue level.
      continue;
    }
    EXPECT_NE(r.output.find(name + "  leaf"), std::string::npos) << "a row in the table";
    EXPECT_EQ(row["leaves_in_reach"], row["leaves_total"]);
    // The pace: a short first level, then each a little longer, none long.
    if (n == 1) {
      EXPECT_GE(finish, 32);
      EXPECT_LE(finish, 54);
    } else {
      EXPECT_LE(std::stod(row["new_player_s"]), 90);
      EXPECT_GE(finish, previous);
    }
    EXPECT_LT(std::stod(row["gate1_s"]), std::stod(row["gate2_s"]));
    EXPECT_LT(std::stod(row["gate2_s"]), finish);
    previous = finish;
  }
}

// A copy of the shipped assets whose level templates can be edited.
class LevelCheckMistakesTest : public ::testing::Test {
 protected:
  // The whole tree is copied before a test edits it, so the shipped templates stay as they are.
  void SetUp() override { fs::copy(LEAFGAME_TEST_ASSETS, assets(), fs::copy_options::recursive); }
  fs::path assets() const { return dir.Path() / "assets"; }
  fs::path TemplateFile(int n) const { return assets() / "templates" / ("ObjectsLevel" + std::to_string(n) + ".json"); }

  nlohmann::json Read(int n) const { return nlohmann::json::parse(std::ifstream(TemplateFile(n))); }
  void Write(int n, const nlohmann::json& doc) const { std::ofstream(TemplateFile(n)) << doc.dump(1); }
  // Looks at the direct children only and returns a reference into doc, so an assignment through
  // it changes doc itself. A push_back on children may move the elements, so use the reference at
  // once and ask again afterwards. Without a match the test is marked failed and doc is returned,
  // because the function has to return some reference.
  static nlohmann::json& Child(nlohmann::json& doc, const std::string& name) {
    for (auto& c : doc["children"])
      if (c["name"] == name) return c;
    ADD_FAILURE() << "no child " << name;
    return doc;
  }

  testing_support::TempDir dir;
};

TEST_F(LevelCheckMistakesTest, EachMistakeFailsTheCheckNamingTheLevelAndTheCause) {
  // Level 2: a rock over area 1, area 2 half off the yard, area 3 past the
  // machine's last limit.
  nlohmann::json two = Read(2);
  Child(two, "Area2")["position"][0] = 30;
  Child(two, "Area3")["position"][2] = Child(two, "Area3")["position"][2].get<double>() + 3;
  // The rock has a mesh but no collider, and the hedge in level 4 a collider but no mesh. The
  // check words them differently: leaves under the one, inside the other.
  two["children"].push_back(
      {{"name", "Rock"},
       {"position", {0, 1.83, 10}},
       {"scale", {2, 1, 2}},
       {"components",
        {{{"type", "MeshFilter"}, {"mesh", "Cube"}}, {{"type", "MeshRenderer"}, {"material", "Default"}}}}});
  Write(2, two);
  // Level 3, a rescue level: its landing pad lost its tag.
  nlohmann::json rescue = Read(3);
  Child(rescue, "LandingPad")["tag"] = "Untagged";
  Write(3, rescue);
  // Level 4: an invisible hedge over area 1, and
  // too few leaves in area 3 to reach three pass amounts.
  nlohmann::json three = Read(4);
  // The document held here is level 4, though the variable is called three.
  three["children"].push_back({{"name", "Hedge"},
                               {"position", {0, 1.83, 10}},
                               {"components", {{{"type", "BoxCollider"}, {"size", {2, 1, 2}}}}}});
  for (auto& c : Child(three, "Area3")["components"])
    if (c["type"] == "LeavesSpawner") c["amount"] = 10;
  Write(4, three);
  // Level 5 does not load, so level 6 follows a gap.
  std::ofstream(TemplateFile(5)) << "{ \"name\": ";

  fs::path csv = dir.Path() / "levels.csv";
  RunResult r = Leafgame("--check-levels --assets " + assets().string() + " --csv " + csv.string());
  // Status 1 means the check ran and found problems; the tests of bad arguments in LeafGameRunTest
  // expect 2.
  EXPECT_EQ(r.status, 1) << r.output;
  // The messages are cut around the leaf counts, so a change in the number of leaves does not
  // break the test. Each piece is looked for by itself, anywhere in the output.
  for (const std::string& says : {
           std::string("ObjectsLevel2: area 1: "),
           std::string(" leaves under ObjectsLevel2/Rock"),
           std::string("ObjectsLevel2: area 2: "),
           std::string(" leaves off the yard"),
           std::string("ObjectsLevel2: area 3: "),
           std::string(" leaves beyond the machine's reach (past z = 75.8)"),
           std::string("ObjectsLevel3: the rescue level has no landing pad"),
           std::string("ObjectsLevel4: area 1: "),
           std::string(" leaves inside Hedge"),
           std::string("ObjectsLevel4: the built-in player collected "),
           std::string("ObjectsLevel5 does not load and counts as missing"),
           std::string("ObjectsLevel6 is never played: ObjectsLevel5 is missing or broken"),
           std::string("the level check failed"),
       })
    EXPECT_NE(r.output.find(says), std::string::npos) << says << "\n" << r.output;

  auto rows = ReadCsv(csv);
  // Levels 1 to 4 have rows; level 5 does not load, and the levels behind that gap are not played.
  ASSERT_EQ(rows.size(), 4u) << r.output;
  // The untouched level must stay free of problems, which shows that each mistake is charged to
  // its own level.
  EXPECT_EQ(rows["ObjectsLevel1"]["finished"], "yes");
  EXPECT_EQ(rows["ObjectsLevel1"]["problems"], "");
  EXPECT_LT(std::stoi(rows["ObjectsLevel2"]["leaves_in_reach"]), std::stoi(rows["ObjectsLevel2"]["leaves_total"]));
  EXPECT_NE(rows["ObjectsLevel2"]["problems"].find("under ObjectsLevel2/Rock"), std::string::npos);
  EXPECT_EQ(rows["ObjectsLevel4"]["finished"], "no");
  EXPECT_TRUE(rows["ObjectsLevel4"]["finish_s"].empty());
}

TEST(LevelCheckArgumentsTest, MisusedOptionsFailWithAMessageAndKeepTheOldSheet) {
  testing_support::TempDir dir;
  fs::path sheet = dir.Path() / "old.csv";
  std::ofstream(sheet) << "kept\n";
  struct Case {
    std::string args;
    std::string says;
  };
  // In the last case the sheet's path is good and the assets are not: opening the sheet for
  // writing before looking at the assets would empty it, and the read at the end would no longer
  // find its line.
  const Case cases[] = {
      {"--headless --csv " + sheet.string(), "--check-levels"},
      {"--check-levels --frames 10", "--frames"},
      {"--check-levels --data-dir " + dir.Path().string(), "--data-dir"},
      {"--check-levels --csv " + (dir.Path() / "no" / "such" / "dir.csv").string(), "CSV file"},
      {"--check-levels --assets /nonexistent/assets --csv " + sheet.string(), "assets"},
  };
  for (const Case& c : cases) {
    RunResult r = Leafgame(c.args);
    EXPECT_NE(r.status, 0) << c.args << "\n" << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << "\n" << r.output;
  }
  std::ifstream in(sheet);
  std::string kept;
  std::getline(in, kept);
  EXPECT_EQ(kept, "kept");
}

}  // namespace
