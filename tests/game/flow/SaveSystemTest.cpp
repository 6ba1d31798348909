/*
 * Runs saving, loading and deleting of the player record against real files in a temporary folder,
 * and checks both what is left on disk and what was logged. The fixture points the
 * application-wide data path at that folder; the tests then call SaveSystem's static functions,
 * often after planting a damaged file, link, FIFO or directory in their way. Together they fix
 * three rules: a failed save leaves the old record as it was, an unreadable save is moved to a
 * numbered name or else not written over, and temporary files do not stay behind. Tests with
 * several steps clear the log in between, so that an expectation covers one call.
 */
#include "game/flow/SaveSystem.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "game/flow/PlayerDataFormat.h"
#include "tests/support/TestSupport.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// The same sum as in the format test: 22 bytes of fixed records, the length byte, the library
// name, then 81 bytes of class description, values and end byte.
const std::size_t kRecordSize = 23 + kPlayerDataLibraryName.size() + 81;

// Points the data directory at a fresh temporary folder and records the log.
class SaveSystemTest : public ::testing::Test {
 protected:
  // The data path is global state, so the old value is read before it is replaced. TearDown puts
  // it back while dir_ still exists, since fixture members are destroyed only afterwards.
  void SetUp() override {
    previousDataPath_ = engine::Application::PersistentDataPath();
    engine::Application::SetPersistentDataPath(dir_.Path());
  }
  void TearDown() override { engine::Application::SetPersistentDataPath(previousDataPath_); }

  fs::path SaveFile() const { return dir_.Path() / "appdata.save"; }

  Bytes ReadSaveFile() const { return ReadFile(SaveFile()); }

  // A file that is missing or cannot be opened reads as an empty vector, so a test that cares
  // about existence has to check that separately.
  static Bytes ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }

  // Replaces whatever the file held. The stream closes when the function returns, so the bytes are
  // in the file before the next SaveSystem call.
  void WriteSaveFile(const Bytes& bytes) const {
    std::ofstream out(SaveFile(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  // Lists direct entries only, directories included, in an order the file system chooses. Sort the
  // result before comparing it with more than one name.
  std::vector<std::string> FilesInDataDirectory() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_.Path())) names.push_back(entry.path().filename().string());
    return names;
  }

  testing_support::TempDir dir_;
  engine::LogRecorder log_;
  fs::path previousDataPath_;
};

TEST_F(SaveSystemTest, SavedRecordIsTheEncodedLayoutAndLoadsBackEqual) {
  const PlayerData record{.regDate = 133'550'000'000'000'000, .sessionCount = 2, .currentLevel = 5};

  SaveSystem::SavePlayerData(record);

  EXPECT_EQ(SaveSystem::SavePath(), SaveFile());
  // The file holds the encoded stream and nothing around it, so the offsets of the format test are
  // also file offsets.
  EXPECT_EQ(ReadSaveFile(), EncodePlayerData(record));
  EXPECT_EQ(log_.Lines(), std::vector<std::string>{"Game Saved"});
  log_.Clear();
  EXPECT_EQ(SaveSystem::LoadPlayerData(), record);
  EXPECT_EQ(log_.Lines(), std::vector<std::string>{"Game Loaded"});
}

TEST_F(SaveSystemTest, SavingTwiceLeavesOneFileWithTheSecondRecord) {
  SaveSystem::SavePlayerData({.regDate = 1, .sessionCount = 1, .currentLevel = 1});
  SaveSystem::SavePlayerData({.regDate = 1, .sessionCount = 2, .currentLevel = 7});

  EXPECT_EQ(FilesInDataDirectory(), std::vector<std::string>{"appdata.save"});
  // One record's size shows that the second save replaced the first instead of being appended to
  // it.
  EXPECT_EQ(fs::file_size(SaveFile()), kRecordSize);
  EXPECT_EQ(SaveSystem::LoadPlayerData(), (PlayerData{.regDate = 1, .sessionCount = 2, .currentLevel = 7}));
}

TEST_F(SaveSystemTest, LoadingWithoutAFileReturnsNoneAndCreatesNothing) {
  EXPECT_EQ(SaveSystem::LoadPlayerData(), std::nullopt);
  // A missing file has its own message and does not log "Game Loaded", unlike a file that opens
  // but cannot be decoded.
  EXPECT_EQ(log_.Lines(), std::vector<std::string>{"No game saved!"});
  EXPECT_TRUE(FilesInDataDirectory().empty());
}

TEST_F(SaveSystemTest, DeleteErasesTheRecordAndToleratesAMissingFile) {
  // Nothing has been saved yet, and the log line is the same as for a real deletion.
  SaveSystem::DeleteCurrentSave();
  EXPECT_EQ(log_.Lines(), std::vector<std::string>{"Save DELETED"});

  SaveSystem::SavePlayerData({.regDate = 5, .sessionCount = 1, .currentLevel = 1});
  log_.Clear();
  SaveSystem::DeleteCurrentSave();
  EXPECT_EQ(log_.Lines(), std::vector<std::string>{"Save DELETED"});
  EXPECT_TRUE(FilesInDataDirectory().empty());
  EXPECT_EQ(SaveSystem::LoadPlayerData(), std::nullopt);
  EXPECT_TRUE(log_.Contains("No game saved!"));
}

// An opened file that is not our record still counts as loaded, then the
// warning says what was wrong with it, and the file is kept under a new name.
TEST_F(SaveSystemTest, UndecodableFilesLoadAsNoneWithOneWarningAndAreMovedAside) {
  const Bytes valid = EncodePlayerData({.regDate = 1, .sessionCount = 2, .currentLevel = 3});
  Bytes otherClass = valid;
  // Changes the first letter of the class name, one byte after its length prefix. The error names
  // the prefix, at 23 + 63 + 5 = 91 with a library name of 63 characters, so the literal 91 in the
  // table must follow if that name changes length.
  otherClass[23 + kPlayerDataLibraryName.size() + 6] = 'p';
  const struct {
    const char* name;
    Bytes contents;
    std::string warning;
  } cases[] = {
      {"empty", {}, "appdata.save: truncated at byte 0 ("},
      {"cut off", Bytes(valid.begin(), valid.begin() + 40), "appdata.save: truncated at byte 40 ("},
      {"other class", otherClass, "appdata.save: class name at byte 91 is \"playerData\""},
      {"oversized", Bytes(SaveSystem::kMaxFileSize + 1, 0), "appdata.save: larger than 65536 bytes"},
  };
  // Files moved aside by earlier cases stay in the folder, so each case must get the next free
  // number, from 1 to 4.
  int moved = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteSaveFile(c.contents);
    log_.Clear();

    EXPECT_EQ(SaveSystem::LoadPlayerData(), std::nullopt);

    const std::vector<std::string> lines = log_.Lines();
    // Must stop the test on a mismatch, because the lines are indexed right after.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Game Loaded");
    // Only the start is compared, as the text goes on after the opening parenthesis or the wrong
    // name.
    EXPECT_EQ(lines[1].rfind(c.warning, 0), 0u) << lines[1];
    const fs::path aside = dir_.Path() / ("appdata.save.unreadable." + std::to_string(++moved));
    EXPECT_EQ(lines[2], "appdata.save: the unreadable save was moved to " + aside.string());
    EXPECT_EQ(ReadFile(aside), c.contents);
    EXPECT_FALSE(fs::exists(SaveFile()));
  }
}

// The fresh record a start writes after an unreadable save lands beside it.
TEST_F(SaveSystemTest, FreshRecordAfterAnUnreadableSaveLosesNothing) {
  // The first nine bytes of a genuine stream header, root id 1 and header id -1, ending just where
  // the major version would begin.
  const Bytes foreign = {0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
  WriteSaveFile(foreign);

  // The load has to come first: it is the step that moves the unreadable file away and frees the
  // name for the save.
  ASSERT_EQ(SaveSystem::LoadPlayerData(), std::nullopt);
  SaveSystem::SavePlayerData({.regDate = 3, .sessionCount = 1, .currentLevel = 1});

  EXPECT_EQ(ReadFile(dir_.Path() / "appdata.save.unreadable.1"), foreign);
  EXPECT_EQ(SaveSystem::LoadPlayerData(), (PlayerData{.regDate = 3, .sessionCount = 1, .currentLevel = 1}));
}

// Where the unreadable save cannot be moved, it is not saved over either.
TEST_F(SaveSystemTest, UnreadableSaveThatCannotBeMovedIsNeverOverwritten) {
  // Takes every number from 1 to 1000 with an empty file. The search for a free name gives up
  // within that range, so more files are needed here if its limit is raised.
  for (int n = 1; n <= 1000; ++n) std::ofstream(dir_.Path() / ("appdata.save.unreadable." + std::to_string(n)));
  const Bytes foreign = {'n', 'o', 't', ' ', 'o', 'u', 'r', 's'};
  WriteSaveFile(foreign);

  ASSERT_EQ(SaveSystem::LoadPlayerData(), std::nullopt);
  EXPECT_TRUE(log_.Contains("appdata.save: the unreadable save could not be moved aside (no free name); nothing is "
                            "saved this run so that it is kept"));
  log_.Clear();
  SaveSystem::SavePlayerData({.regDate = 3, .sessionCount = 1, .currentLevel = 1});

  // Checks the save that followed the failed move: the foreign bytes are still there, and the log
  // gives the refusal instead of "Game Saved".
  EXPECT_EQ(ReadSaveFile(), foreign);
  EXPECT_EQ(log_.Lines(),
            std::vector<std::string>{"appdata.save: not saved; the unreadable save in its place is kept"});
}

// Opened without blocking, a FIFO is refused at once instead of holding the start.
TEST_F(SaveSystemTest, FifoAtTheSavePathIsRefusedWithoutBlocking) {
  // No process writes to this FIFO, so an ordinary blocking open for reading would wait forever
  // and hang the test.
  ASSERT_EQ(::mkfifo(SaveFile().c_str(), 0644), 0);

  EXPECT_EQ(SaveSystem::LoadPlayerData(), std::nullopt);

  EXPECT_TRUE(log_.Contains("appdata.save: cannot be read (not a regular file); the saved record is ignored"));
  // Moving aside renames the entry itself, so it works for things that cannot be read as a file.
  EXPECT_TRUE(fs::is_fifo(dir_.Path() / "appdata.save.unreadable.1"));
}

// Links planted at the temporary names are removed, never written through.
TEST_F(SaveSystemTest, LinksAtTheTemporaryNameAreNeverFollowed) {
  const fs::path victim = dir_.Path() / "victim";
  std::ofstream(victim) << "keep me";
  // One link sits at the plain temporary name and one at that name with a dash and six letters.
  // Both point at a file whose contents would change if a save wrote through them.
  fs::create_symlink(victim, dir_.Path() / SaveSystem::tempFileName);
  fs::create_symlink(victim, dir_.Path() / (std::string(SaveSystem::tempFileName) + "-AAAAAA"));

  SaveSystem::SavePlayerData({.regDate = 4, .sessionCount = 1, .currentLevel = 1});
  EXPECT_EQ(SaveSystem::LoadPlayerData(), (PlayerData{.regDate = 4, .sessionCount = 1, .currentLevel = 1}));

  std::ifstream in(victim);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep me");
  // Both links must be gone after the save, while the file they pointed to stays.
  auto files = FilesInDataDirectory();
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"appdata.save", "victim"}));
}

TEST_F(SaveSystemTest, UnreadableSavePathLoadsAsNoneWithAWarning) {
  // A directory is handled like the FIFO: refused as not regular, without a "Game Loaded" line,
  // then renamed.
  fs::create_directory(SaveFile());

  EXPECT_EQ(SaveSystem::LoadPlayerData(), std::nullopt);

  EXPECT_EQ(log_.Lines(),
            (std::vector<std::string>{
                "appdata.save: cannot be read (not a regular file); the saved record is ignored",
                "appdata.save: the unreadable save was moved to " + (dir_.Path() / "appdata.save.unreadable.1").string()}));
}

// A write cut short (here by a file size limit) fails before the old record
// is touched.
TEST_F(SaveSystemTest, FailedSaveKeepsThePreviousFileIntact) {
  const PlayerData saved{.regDate = 9, .sessionCount = 3, .currentLevel = 4};
  SaveSystem::SavePlayerData(saved);
  const Bytes before = ReadSaveFile();
  log_.Clear();

  // The limit holds for the whole process, so it stays lowered for the one save only.
  rlimit previous{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
  // By default SIGXFSZ ends the process. With the signal ignored, the write past the limit returns
  // an error that SaveSystem can report.
  auto* previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = previous;
  // 16 bytes is well short of a record, so the write cannot complete. Only the soft limit is
  // lowered, which lets the process raise it again without special rights.
  small.rlim_cur = 16;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  SaveSystem::SavePlayerData({.regDate = 9, .sessionCount = 4, .currentLevel = 4});
  ::setrlimit(RLIMIT_FSIZE, &previous);
  // Restored after the limit, so that no write can meet the low limit with the default handler
  // back in place.
  std::signal(SIGXFSZ, previousHandler);

  EXPECT_EQ(ReadSaveFile(), before);
  EXPECT_FALSE(log_.Contains("Game Saved"));
  const std::vector<std::string> lines = log_.Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("appdata.save: could not be saved (write: ", 0), 0u) << lines[0];
  // The partly written temporary file must be gone as well.
  EXPECT_EQ(FilesInDataDirectory(), std::vector<std::string>{"appdata.save"});
  EXPECT_EQ(SaveSystem::LoadPlayerData(), saved);
}

// A directory planted at the old temporary name no longer stops saving.
TEST_F(SaveSystemTest, DirectoryAtTheTemporaryNameDoesNotBlockSaving) {
  // The nested directory makes the planted one non-empty, so removing a single entry would not be
  // enough to clear it.
  fs::create_directories(dir_.Path() / SaveSystem::tempFileName / "inside");

  SaveSystem::SavePlayerData({.regDate = 9, .sessionCount = 1, .currentLevel = 2});

  EXPECT_TRUE(log_.Contains("Game Saved"));
  EXPECT_EQ(SaveSystem::LoadPlayerData(), (PlayerData{.regDate = 9, .sessionCount = 1, .currentLevel = 2}));
}

TEST_F(SaveSystemTest, DataDirectoryThatIsAFileFailsQuietly) {
  const fs::path notADirectory = dir_.Path() / "data";
  std::ofstream(notADirectory) << "x";
  // With a plain file as the data directory, no path below it can exist. Saving reports a failure,
  // while loading treats it like a missing save.
  engine::Application::SetPersistentDataPath(notADirectory);

  SaveSystem::SavePlayerData({.regDate = 1, .sessionCount = 1, .currentLevel = 1});
  EXPECT_EQ(SaveSystem::LoadPlayerData(), std::nullopt);

  const std::vector<std::string> lines = log_.Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].rfind("appdata.save: could not be saved (", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1], "No game saved!");
}

TEST_F(SaveSystemTest, LeftoverTemporaryFileIsIgnoredAndReplaced) {
  SaveSystem::SavePlayerData({.regDate = 2, .sessionCount = 1, .currentLevel = 2});
  // Looks like a save that was interrupted before it finished. Loading must take the complete
  // record, and the next save must clear the leftover.
  std::ofstream(dir_.Path() / SaveSystem::tempFileName) << "half a save";

  EXPECT_EQ(SaveSystem::LoadPlayerData(), (PlayerData{.regDate = 2, .sessionCount = 1, .currentLevel = 2}));
  SaveSystem::SavePlayerData({.regDate = 2, .sessionCount = 2, .currentLevel = 2});

  EXPECT_EQ(FilesInDataDirectory(), std::vector<std::string>{"appdata.save"});
  EXPECT_EQ(SaveSystem::LoadPlayerData(), (PlayerData{.regDate = 2, .sessionCount = 2, .currentLevel = 2}));
}

}  // namespace
}  // namespace game
