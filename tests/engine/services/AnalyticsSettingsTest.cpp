/*
 * Checks how service settings are loaded from a JSON file and from environment variables, and how
 * bad input is turned down. Most tests write analytics.json into a temporary folder, set variables
 * where needed, call AnalyticsSettings::Load and compare both the resulting fields and the exact
 * log lines. The last test runs the Analytics, Facebook and Amplitude loaders through one table,
 * since they share the limits on file type and size. The environment belongs to the whole process,
 * so the fixture clears its variables before and after a test.
 */
#include "engine/services/AnalyticsSettings.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/FileSource.h"
#include "engine/core/Log.h"
#include "engine/services/AmplitudeSettings.h"
#include "engine/services/FacebookSettings.h"
#include "engine/services/SettingsFile.h"
#include "tests/support/TestSupport.h"

namespace engine::services {
namespace {

// Well-formed samples: 32 hexadecimal characters for the game key and 40 for the secret.
const std::string kGameKey = "0123456789abcdef0123456789abcdef";
const std::string kSecretKey = "0123456789abcdef0123456789abcdef01234567";

class AnalyticsSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearEnvironment(); }
  void TearDown() override { ClearEnvironment(); }
  static void ClearEnvironment() {
    for (const char* name : {"LEAFGAME_GA_GAME_KEY", "LEAFGAME_GA_SECRET_KEY", "LEAFGAME_GA_BASE_URL"}) unsetenv(name);
  }
  // Replaces any earlier content. The temporary stream closes with the statement, so the file is
  // complete when Load reads it.
  std::filesystem::path WriteSettings(const std::string& text) const {
    const auto path = dir_.Path() / "analytics.json";
    std::ofstream(path) << text;
    return path;
  }

  testing_support::TempDir dir_;
  LogRecorder log_;
};

TEST_F(AnalyticsSettingsTest, FileGivesTheKeysAndTheEnvironmentOverridesThem) {
  const auto file = WriteSettings(R"({"gameKey": ")" + kGameKey + R"(", "secretKey": ")" + kSecretKey + R"("})");
  setenv("LEAFGAME_GA_BASE_URL", "http://127.0.0.1:8080", 1);

  const AnalyticsSettings settings = AnalyticsSettings::Load(file);

  EXPECT_EQ(settings.gameKey, kGameKey);
  EXPECT_EQ(settings.secretKey, kSecretKey);
  EXPECT_EQ(settings.baseUrl, "http://127.0.0.1:8080");
  EXPECT_TRUE(settings.HasKeys());
  // Valid input, and below a missing file, must load without a word in the log.
  EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(AnalyticsSettingsTest, NoFileAndNoEnvironmentMeansNoKeys) {
  const AnalyticsSettings settings = AnalyticsSettings::Load(dir_.Path() / "none.json");
  EXPECT_FALSE(settings.HasKeys());
  EXPECT_EQ(settings.baseUrl, "https://api.gameanalytics.com");
  EXPECT_TRUE(log_.Lines().empty());
}

// A malformed secret is dropped, and the warning names the field, never the value.
TEST_F(AnalyticsSettingsTest, MalformedInputIsIgnoredWithoutLoggingSecrets) {
  // A number where a string is expected: the field is dropped and loading goes on to the
  // environment.
  const auto file = WriteSettings(R"({"gameKey": 12})");
  setenv("LEAFGAME_GA_SECRET_KEY", "not-a-secret-key-but-private", 1);

  const AnalyticsSettings settings = AnalyticsSettings::Load(file);

  EXPECT_FALSE(settings.HasKeys());
  // The exact list fixes the order, file first and then the check of the secret, and rules out any
  // further line that might show the value.
  EXPECT_EQ(log_.Lines(), (std::vector<std::string>{
                              "Analytics settings: analytics.json: gameKey is not a string; ignored",
                              "Analytics settings: secretKey is not 40 hexadecimal characters; ignored"}));
  WriteSettings("{ not json");
  EXPECT_FALSE(AnalyticsSettings::Load(file).HasKeys());
  EXPECT_TRUE(log_.Contains("Analytics settings: analytics.json is not a JSON object; ignored"));
}

// Each service's settings file is refused, with one warning naming it, when
// it is a FIFO (never waited on) or larger than 64 KiB (never read).
TEST_F(AnalyticsSettingsTest, EveryServiceRefusesAFifoOrAnOversizedFile) {
  // One row per service. Amplitude has a single key, so its loader tests apiKey instead of calling
  // HasKeys.
  struct Case {
    const char* file;
    const char* prefix;
    std::function<bool(const FileSource&, const std::string&)> load;  // true when keys came through
  };
  const Case cases[] = {
      {"analytics.json", "Analytics settings: ",
       [](const FileSource& s, const std::string& f) { return AnalyticsSettings::Load(s, f).HasKeys(); }},
      {"facebook.json", "Facebook settings: ",
       [](const FileSource& s, const std::string& f) { return FacebookSettings::Load(s, f).HasKeys(); }},
      {"amplitude.json", "Amplitude settings: ",
       [](const FileSource& s, const std::string& f) { return !AmplitudeSettings::Load(s, f).apiKey.empty(); }},
  };
  const PlainFileSource source(dir_.Path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const auto path = dir_.Path() / c.file;
    // A plain open for reading would block on a FIFO without a writer, so a loader that tried it
    // would hang here.
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    // A recorder of its own for each load, so the comparison sees only that load's lines.
    LogRecorder fifoLog;
    EXPECT_FALSE(c.load(source, c.file));
    EXPECT_EQ(fifoLog.Lines(), std::vector<std::string>{std::string(c.prefix) + c.file + " is not a regular file; ignored"});
    // Removed first, because opening the FIFO for writing would block as well.
    std::filesystem::remove(path);

    // Valid JSON whose wrapping adds nine bytes to the limit, so size is the only ground for
    // refusing it.
    std::ofstream(path) << R"({"k": ")" << std::string(kMaxSettingsFileSize, 'x') << R"("})";
    LogRecorder bigLog;
    EXPECT_FALSE(c.load(source, c.file));
    EXPECT_EQ(bigLog.Lines(), std::vector<std::string>{std::string(c.prefix) + c.file + " is larger than 64 KiB; ignored"});
  }
}

}  // namespace
}  // namespace engine::services
