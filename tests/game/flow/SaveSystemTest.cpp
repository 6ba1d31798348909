#include "game/flow/SaveSystem.h"

#include <gtest/gtest.h>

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

const std::size_t kRecordSize = 23 + kPlayerDataLibraryName.size() + 81;

// Points the data directory at a fresh temporary folder and records the log.
class SaveSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousDataPath_ = engine::Application::PersistentDataPath();
    engine::Application::SetPersistentDataPath(dir_.Path());
  }
  void TearDown() override { engine::Application::SetPersistentDataPath(previousDataPath_); }

  fs::path SaveFile() const { return dir_.Path() / "appdata.save"; }

  Bytes ReadSaveFile() const {
    std::ifstream in(SaveFile(), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }

  void WriteSaveFile(const Bytes& bytes) const {
    std::ofstream out(SaveFile(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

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
  EXPECT_EQ(fs::file_size(SaveFile()), kRecordSize);
  EXPECT_EQ(SaveSystem::LoadPlayerData(), (PlayerData{.regDate = 1, .sessionCount = 2, .currentLevel = 7}));
}

TEST_F(SaveSystemTest, LoadingWithoutAFileReturnsNoneAndCreatesNothing) {
  EXPECT_EQ(SaveSystem::LoadPlayerData(), std::nullopt);
  EXPECT_EQ(log_.Lines(), std::vector<std::string>{"No game saved!"});
  EXPECT_TRUE(FilesInDataDirectory().empty());
}

TEST_F(SaveSystemTest, DeleteErasesTheRecordAndToleratesAMissingFile) {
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
// warning says what was wrong with it.
TEST_F(SaveSystemTest, UndecodableFilesLoadAsNoneWithOneWarning) {
  const Bytes valid = EncodePlayerData({.regDate = 1, .sessionCount = 2, .currentLevel = 3});
  Bytes otherClass = valid;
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
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteSaveFile(c.contents);
    log_.Clear();

    EXPECT_EQ(SaveSystem::LoadPlayerData(), std::nullopt);

    const std::vector<std::string> lines = log_.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Game Loaded");
    EXPECT_EQ(lines[1].rfind(c.warning, 0), 0u) << lines[1];
  }
}

TEST_F(SaveSystemTest, UnreadableSavePathLoadsAsNoneWithAWarning) {
  fs::create_directory(SaveFile());

  EXPECT_EQ(SaveSystem::LoadPlayerData(), std::nullopt);

  EXPECT_EQ(log_.Lines(), std::vector<std::string>{
                              "appdata.save: cannot be read (not a regular file); the saved record is ignored"});
}

// A directory where the temporary file must go makes the write fail before
// the old record is touched.
TEST_F(SaveSystemTest, FailedSaveKeepsThePreviousFileIntact) {
  const PlayerData saved{.regDate = 9, .sessionCount = 3, .currentLevel = 4};
  SaveSystem::SavePlayerData(saved);
  const Bytes before = ReadSaveFile();
  fs::create_directory(dir_.Path() / SaveSystem::tempFileName);
  log_.Clear();

  SaveSystem::SavePlayerData({.regDate = 9, .sessionCount = 4, .currentLevel = 4});

  EXPECT_EQ(ReadSaveFile(), before);
  EXPECT_FALSE(log_.Contains("Game Saved"));
  const std::vector<std::string> lines = log_.Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("appdata.save: could not be saved (open temporary file: ", 0), 0u) << lines[0];
  EXPECT_EQ(SaveSystem::LoadPlayerData(), saved);
}

TEST_F(SaveSystemTest, DataDirectoryThatIsAFileFailsQuietly) {
  const fs::path notADirectory = dir_.Path() / "data";
  std::ofstream(notADirectory) << "x";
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
  std::ofstream(dir_.Path() / SaveSystem::tempFileName) << "half a save";

  EXPECT_EQ(SaveSystem::LoadPlayerData(), (PlayerData{.regDate = 2, .sessionCount = 1, .currentLevel = 2}));
  SaveSystem::SavePlayerData({.regDate = 2, .sessionCount = 2, .currentLevel = 2});

  EXPECT_EQ(FilesInDataDirectory(), std::vector<std::string>{"appdata.save"});
  EXPECT_EQ(SaveSystem::LoadPlayerData(), (PlayerData{.regDate = 2, .sessionCount = 2, .currentLevel = 2}));
}

}  // namespace
}  // namespace game
