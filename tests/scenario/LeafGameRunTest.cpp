// Runs the real executable headless, as a player or a tool would, and reads
// what it leaves behind: the save file, the log, the exit status.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "game/flow/PlayerDataFormat.h"
#include "tests/support/RunCommand.h"
#include "tests/support/TestSupport.h"

namespace {

using RunResult = testing_support::CommandResult;

// The shell merges the error stream into the output, so r.output holds what the game prints to
// either. Nothing in args is quoted: an empty value, as in the --level test below, leaves the
// option with no value behind it.
RunResult Leafgame(const std::string& args) {
  std::string command = std::string(LEAFGAME_EXE) + " --assets " + LEAFGAME_TEST_ASSETS + " " + args + " 2>&1";
  return testing_support::RunCommand(command);
}

// A missing file gives an empty list, on which IndexOf returns 0, equal to size(), so the
// EXPECT_LT checks fail instead of passing by accident.
std::vector<std::string> ReadLines(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Binary mode and istreambuf_iterator keep each byte as it is; a formatted read would drop bytes
// that look like white space.
std::vector<unsigned char> ReadBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::optional<game::PlayerData> Saved(const std::filesystem::path& dir) {
  auto bytes = ReadBytes(dir / "appdata.save");
  return game::DecodePlayerData(bytes);
}

// A miss returns lines.size(), and a search started there misses again, so a chain of calls needs
// just its last index checked. With 12 lines a miss gives 12, the next call from 12 gives 12, and
// 12 < 12 fails. The line at from is searched too, so two equal prefixes in a chain would match
// one line.
size_t IndexOf(const std::vector<std::string>& lines, const std::string& prefix, size_t from = 0) {
  for (size_t i = from; i < lines.size(); ++i)
    if (lines[i].rfind(prefix, 0) == 0) return i;
  return lines.size();
}

// A prefix that ends in a number also takes in longer numbers: level_start=1 would count a line
// with level_start=12 too.
int CountPrefix(const std::vector<std::string>& lines, const std::string& prefix) {
  int n = 0;
  for (const auto& l : lines) n += l.rfind(prefix, 0) == 0 ? 1 : 0;
  return n;
}

// googletest builds a new fixture for each test, so the runs within one test share a save and a
// log path, while the next test gets a folder of its own.
class LeafGameRunTest : public ::testing::Test {
 protected:
  std::string Args(const std::string& extra) {
    return "--headless --data-dir " + data.Path().string() + " --log-file " + logFile().string() + " " + extra;
  }
  std::filesystem::path logFile() const { return data.Path() / "run.log"; }
  testing_support::TempDir data;
};

TEST_F(LeafGameRunTest, AFreshStartSavesTheRecordAndLogsTheStartInOrder) {
  RunResult r = Leafgame(Args("--frames 10"));
  ASSERT_EQ(r.status, 0) << r.output;
  auto saved = Saved(data.Path());
  ASSERT_TRUE(saved);
  // The very first run already leaves 2 here, and the second run below takes it to 3.
  EXPECT_EQ(saved->sessionCount, 2);
  EXPECT_EQ(saved->currentLevel, 1);
  EXPECT_NE(saved->regDate, 0);
  // Encoding the decoded record again must give the same bytes, so the file holds nothing that the
  // decoder passed over.
  EXPECT_EQ(ReadBytes(data.Path() / "appdata.save"), game::EncodePlayerData(*saved));
  auto lines = ReadLines(logFile());
  // Each search starts where the last one ended, so n is below size() only if all six lines are
  // there in this order.
  size_t i = IndexOf(lines, "No game saved!");
  size_t j = IndexOf(lines, "Game Saved", i);
  size_t k = IndexOf(lines, "EventLogger.reg_day=", j);
  size_t l = IndexOf(lines, "EventLogger.days_after_reg=0", k);
  size_t m = IndexOf(lines, "EventLogger.session_count=2", l);
  size_t n = IndexOf(lines, "EventLogger.game_start=2", m);
  EXPECT_LT(n, lines.size()) << r.output;
  EXPECT_EQ(i, 0u);

  RunResult again = Leafgame(Args("--frames 10"));
  ASSERT_EQ(again.status, 0) << again.output;
  lines = ReadLines(logFile());
  // The log begins anew with each run: had it been appended to, its first line would still be the
  // one from the first run.
  EXPECT_EQ(lines.front(), "Game Loaded");
  EXPECT_LT(IndexOf(lines, "EventLogger.session_count=3"), lines.size());
  EXPECT_EQ(Saved(data.Path())->sessionCount, 3);
}

TEST_F(LeafGameRunTest, AnUnreadableSaveFileStartsAFreshRecord) {
  // The length 5 is needed because a string built from a char pointer alone would end at the first
  // zero byte and repeat the empty case.
  for (const std::string& bytes : {std::string(), std::string("\x00\x01\x00\x00\x00", 5), std::string(300, 'x')}) {
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before the game starts. Opening it also discards the good save that the previous pass left.
    std::ofstream(data.Path() / "appdata.save", std::ios::binary) << bytes;
    RunResult r = Leafgame(Args("--frames 10"));
    ASSERT_EQ(r.status, 0) << r.output;
    auto saved = Saved(data.Path());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->sessionCount, 2);
    EXPECT_EQ(saved->currentLevel, 1);
  }
}

TEST_F(LeafGameRunTest, TheBuiltInPlayerCompletesThreeLevelsThroughTheJoystickAndTheButton) {
  RunResult r = Leafgame(Args("--autoplay --quit-after-levels 3 --seed 11"));
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(Saved(data.Path())->currentLevel, 4);
  auto lines = ReadLines(logFile());
  size_t at = 0;
  for (int level = 1; level <= 3; ++level) {
    at = IndexOf(lines, "EventLogger.level_start=" + std::to_string(level), at);
    // level_complete carries the number of the level to come: completing level 1 logs 2.
    at = IndexOf(lines, "EventLogger.level_complete=" + std::to_string(level + 1), at);
    at = IndexOf(lines, "LoadNextLevelMenuButton", at);
    ASSERT_LT(at, lines.size()) << "level " << level;
  }
  EXPECT_GE(CountPrefix(lines, "newScale="), 3 * 5);
  // One layout line per area on every leaf level's reset: levels 1, 2 and 4
  // were laid out (3 is a rescue level).
  EXPECT_EQ(CountPrefix(lines, "timeResult="), 3 * 3);
  EXPECT_LT(IndexOf(lines, "newScale=0.6"), lines.size());
  // Headless, the game plays its cues to no device and never opens one.
  EXPECT_EQ(CountPrefix(lines, "Audio:"), 0);
}

TEST_F(LeafGameRunTest, BadArgumentsAndUnusableAssetsFailWithAMessage) {
  struct Case {
    std::string args;
    std::string says;
  };
  // Some of the numbers are ones a lenient parser would take in part, as 10 from 10.5, or wrap
  // round: 18446744073709551616 is 2 to the 64th, one above the largest unsigned 64-bit value. On
  // Linux /proc/version is a file, so no folder can be made beneath it.
  const Case cases[] = {
      {"--headless --frames -3", "--frames: '-3' is not a whole number from 0 to"},
      {"--headless --frames 1e23", "--frames: '1e23' is not a whole number"},
      {"--headless --frames 10.5", "--frames: '10.5' is not a whole number"},
      {"--headless --seed 18446744073709551616", "--seed: '18446744073709551616' is not a whole number"},
      {"--headless --seed -1", "--seed: '-1' is not a whole number"},
      {"--headless --quit-after-levels 0", "--quit-after-levels: '0' is not a whole number from 1"},
      {"--headless --frames", "--frames"},
      {"--headless --no-such-option", "no-such-option"},
      {"--headless --frames 1 --assets /nonexistent/assets", "assets"},
      {"--headless --frames 1 --data-dir /proc/version/x", "data directory"},
  };
  for (const Case& c : cases) {
    RunResult r = Leafgame(c.args);
    EXPECT_EQ(r.status, 2) << c.args << "\n" << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << "\n" << r.output;
  }
}

TEST_F(LeafGameRunTest, WithoutAssetsTheMessageSaysWhereItLooked) {
  // Leafgame() is not used here because it passes --assets. The variable set in front of the
  // command holds for that one process.
  const std::string command = "LEAFGAME_ASSETS=/nonexistent/leaf-assets " + std::string(LEAFGAME_EXE) +
                              " --headless --frames 1 --data-dir " + data.Path().string() + " 2>&1";
  const RunResult r = testing_support::RunCommand(command);
  const std::string& output = r.output;
  EXPECT_EQ(r.status, 2) << output;
  EXPECT_NE(output.find("no assets folder found"), std::string::npos) << output;
  EXPECT_NE(output.find("/nonexistent/leaf-assets"), std::string::npos) << output;
}

// No display at all: the game says so, plays level 1 with the built-in
// player and ends by itself.
TEST_F(LeafGameRunTest, WithoutADisplayLevelOneIsPlayedHeadlessAndTheRunEnds) {
  // env -u takes the display variables away even on a desktop, and --headless is left out so that
  // the game has to notice by itself. timeout ends a hanging run after 120 seconds with status
  // 124, which fails the status check.
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 120 " +
                              std::string(LEAFGAME_EXE) + " --assets " + LEAFGAME_TEST_ASSETS + " --data-dir " +
                              data.Path().string() + " --log-file " + logFile().string() + " 2>&1";
  const RunResult r = testing_support::RunCommand(command);
  const std::string& output = r.output;
  EXPECT_EQ(r.status, 0) << output;
  EXPECT_NE(output.find("no display here; playing level 1 headless with the built-in player"), std::string::npos)
      << output;
  EXPECT_EQ(Saved(data.Path())->currentLevel, 2);
  EXPECT_LT(IndexOf(ReadLines(logFile()), "LoadNextLevelMenuButton"), ReadLines(logFile()).size());
}

TEST_F(LeafGameRunTest, LevelStartsTheRunAtThatLevelAndSavesIt) {
  RunResult first = Leafgame(Args("--frames 10"));
  ASSERT_EQ(first.status, 0) << first.output;
  long long regDate = Saved(data.Path())->regDate;

  RunResult r = Leafgame(Args("--level 3 --autoplay --quit-after-levels 1 --seed 5"));
  ASSERT_EQ(r.status, 0) << r.output;
  auto saved = Saved(data.Path());
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->currentLevel, 4) << "level 3 was played and completed";
  EXPECT_EQ(saved->regDate, regDate) << "the rest of the record is kept";
  EXPECT_EQ(saved->sessionCount, 3);
  auto lines = ReadLines(logFile());
  size_t start = IndexOf(lines, "EventLogger.level_start=3");
  EXPECT_LT(IndexOf(lines, "EventLogger.level_complete=4", start), lines.size()) << r.output;
  EXPECT_EQ(CountPrefix(lines, "EventLogger.level_start=1"), 0);

  RunResult plain = Leafgame(Args("--frames 10"));
  ASSERT_EQ(plain.status, 0) << plain.output;
  EXPECT_EQ(Saved(data.Path())->currentLevel, 4) << "a run without --level keeps the saved level";
}

TEST_F(LeafGameRunTest, ALevelThatIsNotAPositiveNumberIsRefused) {
  // The four passes share one folder in which no run has saved before, so a save file found after
  // a pass was written by a refused run.
  for (std::string bad : {"0", "-2", "two", ""}) {
    RunResult r = Leafgame(Args("--frames 1 --level " + bad));
    EXPECT_NE(r.status, 0) << bad;
    EXPECT_NE(r.output.find("--level"), std::string::npos) << bad << "\n" << r.output;
    EXPECT_FALSE(std::filesystem::exists(data.Path() / "appdata.save")) << "nothing is written for " << bad;
  }
}

// The rescue levels among the shipped templates (every third level).
const int kRescueLevels[] = {3, 6, 8};

TEST_F(LeafGameRunTest, TheBuiltInPlayerWinsEachRescueLevelWithSwipes) {
  for (int level : kRescueLevels) {
    SCOPED_TRACE("level " + std::to_string(level));
    // The passes share one data folder, and --level overrides what is saved there: after level 3
    // the save says 4, yet the next pass starts at 6 and must leave 7.
    RunResult r = Leafgame(Args("--level " + std::to_string(level) + " --autoplay --quit-after-levels 1 --seed 7"));
    ASSERT_EQ(r.status, 0) << r.output;
    auto lines = ReadLines(logFile());
    size_t start = IndexOf(lines, "EventLogger.level_start=" + std::to_string(level));
    EXPECT_LT(IndexOf(lines, "EventLogger.level_complete=" + std::to_string(level + 1), start), lines.size());
    EXPECT_LE(CountPrefix(lines, "EventLogger.level_fail="), 2) << "won within three tries";
    EXPECT_EQ(Saved(data.Path())->currentLevel, level + 1);
  }
}

TEST_F(LeafGameRunTest, NineLevelsOfBothKindsEndWithLevelTenSaved) {
  RunResult r = Leafgame(Args("--autoplay --quit-after-levels 9 --seed 7"));
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(Saved(data.Path())->currentLevel, 10);
  auto lines = ReadLines(logFile());
  for (int level : kRescueLevels) {
    size_t start = IndexOf(lines, "EventLogger.level_start=" + std::to_string(level));
    EXPECT_LT(IndexOf(lines, "EventLogger.level_complete=" + std::to_string(level + 1), start), lines.size())
        << "rescue level " << level;
  }
}

}  // namespace
