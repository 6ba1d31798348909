// The real executable, headless, on assets and data directories a level
// designer broke or an attacker planted things in. Every case ends with a
// clear reason, the exit status a user can act on, and the player's save
// either kept as it was or carried on, never lost or written through a link.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "game/flow/PlayerDataFormat.h"
#include "tests/support/RunCommand.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// Binary mode and stream buffer iterators keep every byte, whitespace included. A file that cannot
// be opened reads as an empty string.
std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The temporary stream is closed at the end of the statement, so the file is complete on disk for
// the game when this returns.
void WriteText(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

// Replaces the first occurrence of from in the file.
void Edit(const fs::path& p, const std::string& from, const std::string& to) {
  std::string text = ReadText(p);
  // If an asset changes and the text is no longer there, the test fails here instead of quietly
  // running on an undamaged file. The ASSERT leaves only this function, so the case itself still
  // runs on.
  const size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from << " not in " << p;
  WriteText(p, text.replace(at, from.size(), to));
}

// Nested(3) gives "[[[]]]". The brackets balance, so the depth is the only thing to object to.
std::string Nested(int depth) {
  return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']');
}

// The first bytes of a PNG whose header claims width x height pixels.
std::string PngHeader(uint32_t width, uint32_t height) {
  // PNG stores its numbers with the high byte first: 4096 becomes the bytes 00 00 10 00.
  auto be = [](uint32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                       static_cast<char>(v)};
  };
  // The 13 is the length of the header's data: four bytes each for width and height, then five
  // more. The explicit lengths matter because a plain C string would end at the first zero byte.
  // No pixel data follows, so a complaint about the size can only come from the header.
  return std::string("\x89PNG\r\n\x1a\n", 8) + be(13) + "IHDR" + be(width) + be(height) +
         std::string("\x08\x06\x00\x00\x00", 5) + be(0);
}

using RunResult = testing_support::CommandResult;

// Standard error is merged into the output, so messages on either stream can be searched. On a
// hang, timeout itself exits with 124, a status that no case expects.
RunResult Leafgame(const std::string& args) {
  // The timeout turns a hang into a failure instead of a stuck test run.
  const std::string command = "timeout 60 " + std::string(LEAFGAME_EXE) + " " + args + " 2>&1";
  return testing_support::RunCommand(command);
}

// Kept means the save is byte for byte what it was before the run. CarriedOn means it still
// decodes, with one more session and the same level.
enum class Save { Kept, CarriedOn };

struct Dirs {
  fs::path assets;
  fs::path data;
};

// One way of damaging the folders and what must come of it. The plant function runs on a fresh
// copy after Prepare and before the game starts, and reason need only occur somewhere in the text.
struct Case {
  const char* name;
  std::function<void(const Dirs&)> plant;
  int status;
  std::string reason;  // in the log file or on the terminal
  Save save;
};

// A stream header our reader refuses (its header id is not -1).
const std::string kForeign("\x00\x01\x00\x00\x00\x00\x00\x00\x00\x01", 10);

// The save each run starts from. A run that carries it on must leave 8 sessions and still level 3.
const game::PlayerData kSaved{.regDate = 133'500'000'000'000'000, .sessionCount = 7, .currentLevel = 3};

class HostileFilesRunTest : public ::testing::Test {
 protected:
  // The copy has no overwrite option and throws if a file is already there, so a test that calls
  // this more than once must remove both folders first.
  Dirs Prepare() {
    Dirs d{root.Path() / "assets", root.Path() / "data"};
    fs::copy(LEAFGAME_TEST_ASSETS, d.assets, fs::copy_options::recursive);
    fs::create_directories(d.data);
    // Written with the game's own encoder, so unless a case damages it, the save is one that the
    // game's decoder accepts.
    const auto bytes = game::EncodePlayerData(kSaved);
    WriteText(d.data / "appdata.save", std::string(bytes.begin(), bytes.end()));
    return d;
  }
  testing_support::TempDir root;
};

TEST_F(HostileFilesRunTest, EachPlantedFileGivesItsReasonAndLosesNoSave) {
  // The outcomes come in two pairs. Damage that the game reports and then runs past gives status 0
  // and a save carried on; damage that stops the start gives status 2 and an untouched save.
  const Case cases[] = {
      {"number past a double in a level template",
       [](const Dirs& d) {
         // The value 1e400 is well-formed JSON but exceeds the largest double, about 1.8e308. The
         // original name stays in place, so the number is the only thing wrong with the template.
         Edit(d.assets / "templates/ObjectsLevel3.json", "\"name\": \"ObjectsLevel3\"",
              "\"name\": \"ObjectsLevel3\", \"x\": 1e400");
       },
       0, "templates/ObjectsLevel3.json: [json.exception.out_of_range.406]", Save::CarriedOn},
      {"number past a double in the main scene",
       [](const Dirs& d) { Edit(d.assets / "scenes/MainScene.json", "{", "{\"x\": 1e400, "); }, 2,
       "the scene MainScene is missing or broken", Save::Kept},
      {"a template nested 100,000 deep",
       [](const Dirs& d) { WriteText(d.assets / "templates/ObjectsLevel4.json", Nested(100000)); }, 0,
       "templates/ObjectsLevel4.json: nested deeper than 256 levels", Save::CarriedOn},
      {"project settings nested 100,000 deep",
       [](const Dirs& d) { WriteText(d.assets / "settings/project.json", Nested(100000)); }, 2,
       "unusable assets folder", Save::Kept},
      {"a colour of twenty hex digits",
       [](const Dirs& d) { Edit(d.assets / "templates/Ripple.json", "\"#FFFFFFC0\"", "\"#FFFFFFC0FFFFFFC0FFFF\""); }, 2,
       "templates/Ripple.json: object 'Ripple', component 'ParticleSystem', field 'startColor': "
       "'#FFFFFFC0FFFFFFC0FFFF' is not an HTML colour",
       Save::Kept},
      {"a 16-bit PNM named as a level picture",
       [](const Dirs& d) { WriteText(d.assets / "images/level1_area1.png", "P6\n1 1\n65535\n\xff\xff"); }, 0,
       "images/level1_area1.png: not a PNG file", Save::CarriedOn},
      {"a 4096 x 4096 level picture",
       [](const Dirs& d) { WriteText(d.assets / "images/level1_area2.png", PngHeader(4096, 4096)); }, 0,
       "images/level1_area2.png: image size 4096x4096 is outside 1x1..256x256", Save::CarriedOn},
      {"a FIFO as analytics settings",
       [](const Dirs& d) { ASSERT_EQ(::mkfifo((d.assets / "settings/analytics.json").c_str(), 0644), 0); }, 0,
       "Analytics settings: analytics.json is not a regular file; ignored", Save::CarriedOn},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the previous case planted or the game wrote, so no case depends on the ones
    // before it.
    fs::remove_all(root.Path() / "assets");
    fs::remove_all(root.Path() / "data");
    const Dirs d = Prepare();
    c.plant(d);
    // Read after planting, so the comparison below shows only what the game changed.
    const std::string before = ReadText(d.data / "appdata.save");

    // The run is bounded to 30 frames, so a case that gets past its damage still ends by itself.
    const RunResult r = Leafgame("--headless --frames 30 --assets " + d.assets.string() + " --data-dir " +
                                 d.data.string() + " --log-file " + (root.Path() / "run.log").string());

    EXPECT_EQ(r.status, c.status) << r.output;
    const std::string told = ReadText(root.Path() / "run.log") + r.output;
    EXPECT_NE(told.find(c.reason), std::string::npos) << told.substr(0, 2000);
    const std::string after = ReadText(d.data / "appdata.save");
    if (c.save == Save::Kept) {
      EXPECT_EQ(after, before);
    } else {
      // The bytes are expected to differ, so the record is decoded and its fields compared: 7
      // sessions must have become 8. A save that does not decode ends the whole test, and the
      // remaining cases do not run.
      auto record = game::DecodePlayerData(std::span(reinterpret_cast<const uint8_t*>(after.data()), after.size()));
      ASSERT_TRUE(record);
      EXPECT_EQ(record->sessionCount, kSaved.sessionCount + 1);
      EXPECT_EQ(record->currentLevel, kSaved.currentLevel);
    }
  }
}

// What can be planted in the data directory: the start neither hangs nor
// writes through a link, and nothing that was saved disappears.
TEST_F(HostileFilesRunTest, PlantedSaveFilesNeitherHangNorLoseNorFollow) {
  // Has no status field because each of these runs must exit with 0. Instead, check inspects the
  // data folder after the run.
  struct SaveCase {
    const char* name;
    std::function<void(const Dirs&)> plant;
    std::string reason;
    std::function<void(const Dirs&)> check;
  };
  const SaveCase cases[] = {
      {"a FIFO as the save",
       [](const Dirs& d) {
         // The real save has to go first, since mkfifo fails on a name that exists. Opening a FIFO
         // for reading normally blocks until a writer appears, so a careless read would hang until
         // the timeout.
         fs::remove(d.data / "appdata.save");
         ASSERT_EQ(::mkfifo((d.data / "appdata.save").c_str(), 0644), 0);
       },
       "appdata.save: cannot be read (not a regular file)",
       [](const Dirs& d) { EXPECT_TRUE(fs::is_fifo(d.data / "appdata.save.unreadable.1")); }},
      {"a link at the temporary name",
       [](const Dirs& d) {
         // A save written through the link would replace this text, which the check reads back.
         WriteText(d.data / "victim", "keep me");
         fs::create_symlink(d.data / "victim", d.data / "appdata.save.tmp");
       },
       "Game Saved",
       [](const Dirs& d) {
         EXPECT_EQ(ReadText(d.data / "victim"), "keep me");
         // symlink_status looks at the link itself. A plain exists would follow it and miss a link
         // whose target is gone.
         EXPECT_FALSE(fs::exists(fs::symlink_status(d.data / "appdata.save.tmp")));
       }},
      {"a directory at the temporary name",
       [](const Dirs& d) { fs::create_directories(d.data / "appdata.save.tmp" / "x"); }, "Game Saved",
       [](const Dirs& d) {
         // The planted directory holds a subdirectory, so neither a plain remove nor a rename over
         // it succeeds. A count of 8 shows that the save was still written.
         auto bytes = ReadText(d.data / "appdata.save");
         auto record = game::DecodePlayerData(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
         ASSERT_TRUE(record);
         EXPECT_EQ(record->sessionCount, 8);
       }},
      {"a record the reader refuses", [](const Dirs& d) { WriteText(d.data / "appdata.save", kForeign); },
       "appdata.save: the unreadable save was moved to",
       [](const Dirs& d) { EXPECT_EQ(ReadText(d.data / "appdata.save.unreadable.1"), kForeign); }},
      {"counters at their limit",
       [](const Dirs& d) {
         // Adding one to INT_MAX overflows, which is undefined for a signed int. The run must log
         // and save the count at 2147483647 instead of wrapping to a negative one.
         const auto bytes = game::EncodePlayerData(
             {.regDate = 133'500'000'000'000'000, .sessionCount = INT_MAX, .currentLevel = INT_MAX});
         WriteText(d.data / "appdata.save", std::string(bytes.begin(), bytes.end()));
       },
       "EventLogger.session_count=2147483647",
       [](const Dirs& d) {
         auto bytes = ReadText(d.data / "appdata.save");
         auto record = game::DecodePlayerData(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
         ASSERT_TRUE(record);
         EXPECT_EQ(record->sessionCount, INT_MAX);
       }},
  };
  for (const SaveCase& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(root.Path() / "assets");
    fs::remove_all(root.Path() / "data");
    const Dirs d = Prepare();
    c.plant(d);

    const RunResult r = Leafgame("--headless --frames 30 --assets " + d.assets.string() + " --data-dir " +
                                 d.data.string() + " --log-file " + (root.Path() / "run.log").string());

    EXPECT_EQ(r.status, 0) << r.output;
    // Unlike the test above, this one accepts the reason only from the log file, not from the
    // terminal.
    const std::string log = ReadText(root.Path() / "run.log");
    EXPECT_NE(log.find(c.reason), std::string::npos) << log.substr(0, 2000);
    c.check(d);
  }
}

// The built-in player's limit is per level: a level it cannot finish ends
// the run (exit 1, saying which), however long the run was meant to be.
TEST_F(HostileFilesRunTest, ALevelTheBuiltInPlayerCannotFinishEndsTheRun) {
  // No clearing is needed here: GoogleTest builds a new fixture for each test, and with it a new
  // root folder.
  const Dirs d = Prepare();
  // Area 2 would open only past every leaf of area 1 ten times over.
  // (Level 3 is a rescue level, which the built-in player wins.)
  Edit(d.assets / "templates/ObjectsLevel4.json", "\"percentToPassTheArea\": 95", "\"percentToPassTheArea\": 1000");

  // The save starts at level 3, so the player wins that and then gets stuck on level 4, long
  // before the 50 levels asked for. There is no frame limit, so the game must end the run itself
  // before the 60 second timeout does. No log file is named either, and the message is looked for
  // in the output.
  const RunResult r = Leafgame("--headless --autoplay --quit-after-levels 50 --assets " + d.assets.string() +
                               " --data-dir " + d.data.string());

  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("the built-in player did not finish level 4 within an hour of game time"),
            std::string::npos)
      << r.output;
}

}  // namespace
