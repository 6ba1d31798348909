/*
 * Checks that the switches are kept in a file of their own and that trouble with this file does
 * not stop the game. Set() changes a switch in memory and writes the file; Load() reads it back,
 * so a second Load() plays the part of the next run. The tests put chosen text, or a directory, in
 * the file's place, then compare the values in force, the log and the exact bytes on disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Application.h"
#include "game/flow/GameSettings.h"
#include "game/flow/SaveSystem.h"
#include "tests/support/GameFixture.h"

namespace game {
namespace {

class GameSettingsTest : public testing_support::GameFixture {
 protected:
  // Binary mode keeps line ends as given, so the text can be compared byte for byte.
  void Write(const std::string& text) { std::ofstream(GameSettings::SettingsPath(), std::ios::binary) << text; }
  std::string Read() {
    std::ifstream f(GameSettings::SettingsPath(), std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
};

TEST_F(GameSettingsTest, SwitchesSurviveARestartInTheirOwnFile) {
  GameSettings::Load();
  EXPECT_EQ(GameSettings::Current(), GameSettingsValues{});  // all on by default, no file needed
  EXPECT_FALSE(std::filesystem::exists(GameSettings::SettingsPath()));

  EXPECT_TRUE(GameSettings::Set("music", false));
  EXPECT_TRUE(GameSettings::Set("vibration", false));
  // An unknown name is refused, and the file checked below has no trace of it.
  EXPECT_FALSE(GameSettings::Set("volume", false));
  GameSettings::Load();  // the next run
  EXPECT_EQ(GameSettings::Current(), (GameSettingsValues{true, false, false}));
  EXPECT_EQ(Read(), "{\n \"sound\": true,\n \"music\": false,\n \"vibration\": false\n}\n");
  // Nothing of it goes near the save, and no temporary file is left behind.
  EXPECT_FALSE(std::filesystem::exists(SaveSystem::SavePath()));
  EXPECT_FALSE(std::filesystem::exists(engine::Application::PersistentDataPath() / GameSettings::tempFileName));
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(GameSettingsTest, ABadFileGivesTheDefaultsWithOneWarningAndIsKeptUntilAChange) {
  struct Case {
    std::string text;
    std::string warning;
  };
  const Case cases[] = {
      {"{\"sound\": fals", "settings.json: not valid JSON; the default settings are used"},
      {"[true, false]", "settings.json: not a JSON object; the default settings are used"},
      {"{\"music\": \"off\"}", "settings.json: \"music\" must be true or false; the default settings are used"},
      {"{\"sound\": 0}", "settings.json: \"sound\" must be true or false; the default settings are used"},
      {std::string(5000, ' '), "settings.json: larger than 4096 bytes; the default settings are used"},
  };
  for (const Case& c : cases) {
    log.Clear();
    // Turning sound off first makes the check below mean something: the defaults must come from
    // Load(), not be left over. It also writes a valid file, so the bad text has to be written
    // after it.
    GameSettings::Set("sound", false);
    Write(c.text);
    GameSettings::Load();
    EXPECT_EQ(GameSettings::Current(), GameSettingsValues{}) << c.text.substr(0, 30);
    EXPECT_EQ(log.Lines(), std::vector<std::string>{c.warning});
    EXPECT_EQ(Read(), c.text);  // left as it was for someone to look at
  }
}

TEST_F(GameSettingsTest, MissingAndUnknownKeysAreTolerated) {
  Write("{\"music\": false, \"theme\": \"dark\"}");
  GameSettings::Load();
  // The absent switches stay on and the unknown key is ignored without a warning.
  EXPECT_EQ(GameSettings::Current(), (GameSettingsValues{true, false, true}));
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(GameSettingsTest, AFailedSaveKeepsTheSwitchForThisRunAndSaysSo) {
  GameSettings::Load();
  // A directory where the file should be: the rename over it fails.
  std::filesystem::create_directory(GameSettings::SettingsPath());
  // A directory with something in it cannot be replaced by a rename.
  std::filesystem::create_directory(GameSettings::SettingsPath() / "x");
  // True says that the name is known, not that the file was written.
  EXPECT_TRUE(GameSettings::Set("sound", false));
  EXPECT_FALSE(GameSettings::Current().sound);
  ASSERT_EQ(log.Lines().size(), 1u);
  // rfind from position 0 tests the start only, since the rest is the system's own error text.
  EXPECT_EQ(log.Lines()[0].rfind("settings.json: could not be saved (rename: ", 0), 0u) << log.Lines()[0];
  EXPECT_FALSE(std::filesystem::exists(engine::Application::PersistentDataPath() / GameSettings::tempFileName));
}

}  // namespace
}  // namespace game
