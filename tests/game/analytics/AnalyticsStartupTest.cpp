/*
 * Checks when the social and analytics clients get started and which Amplitude keys the settings
 * loader keeps. The social cases install a recording client that appends each call to the
 * fixture's string, then create a component, toggle the paused state and compare the whole string,
 * so both the order and the number of calls are pinned. The analytics case runs a real client on a
 * temporary database and reads its queue back. Both clients are installed globally, so teardown
 * uninstalls them and clears the configuration.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/services/AmplitudeSettings.h"
#include "engine/services/Analytics.h"
#include "engine/services/SocialClient.h"
#include "game/analytics/FacebookManager.h"
#include "game/analytics/GAManager.h"
#include "tests/support/TestSupport.h"

namespace game {
namespace {

using engine::services::AmplitudeSettings;
using engine::services::Analytics;
using engine::services::Social;
using engine::services::SocialClient;

// Records the calls on the social client; initialisation completes only
// when the test says so, as a real client's would some time later.
class RecordingSocialClient : public SocialClient {
 public:
  explicit RecordingSocialClient(std::string& trace, bool initialised) : trace_(trace), initialised_(initialised) {}

  bool IsInitialized() const override { return initialised_; }
  void Init(std::function<void()> onInitComplete) override {
    trace_ += "Init ";
    // Init leaves initialised_ as it was, so a second Init before CompleteInit() queues a second
    // completion instead of replacing the first.
    completions_.push_back(std::move(onInitComplete));
  }
  void ActivateApp() override { trace_ += "Activate "; }

  void CompleteInit() {
    // The bar separates, in the expected text, the calls made before completion from those made by
    // it or after it.
    trace_ += "| ";
    // Set before the completions run, so one that asks IsInitialized() already gets true.
    initialised_ = true;
    for (auto& completion : completions_) completion();
    completions_.clear();
  }

 private:
  // Refers to the fixture's string, so the client must not be used once the fixture is gone.
  std::string& trace_;
  bool initialised_;
  std::vector<std::function<void()>> completions_;
};

class AnalyticsStartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Time::ResetForNewRun();
    engine_.ResetScene("services");
  }
  void TearDown() override {
    Social::Uninstall();
    Analytics::Uninstall();
    Analytics::Configure(std::nullopt);
  }

  RecordingSocialClient& InstallSocial(bool initialised) {
    auto client = std::make_unique<RecordingSocialClient>(trace_, initialised);
    // Taken before the move, which leaves the pointer empty; the object itself stays at the same
    // address under its new owner.
    RecordingSocialClient& recording = *client;
    Social::Install(std::move(client));
    return recording;
  }

  template <class T>
  T& Create() {
    return *engine_.ActiveScene().CreateObject(typeid(T).name()).AddComponent<T>();
  }

  engine::Engine engine_;
  std::string trace_;
  testing_support::TempDir dir_;
};

// The social client not yet initialised: creation and a resume that comes
// before it reports itself ready each ask it to initialise, each with a
// completion that reports the activation; a pause does nothing.
TEST_F(AnalyticsStartupTest, AResumeBeforeTheSocialClientIsReadyInitialisesAgain) {
  RecordingSocialClient& social = InstallSocial(false);
  Create<FacebookManager>();
  engine_.SetApplicationPaused(true);
  engine_.SetApplicationPaused(false);
  // Two completions wait here, one from creation and one from the resume, and each adds an
  // activation. The last resume finds the client ready and adds the third without another Init.
  social.CompleteInit();
  engine_.SetApplicationPaused(true);
  engine_.SetApplicationPaused(false);

  EXPECT_EQ(trace_, "Init Init | Activate Activate Activate ");
}

TEST_F(AnalyticsStartupTest, AReadySocialClientHearsAnActivationOnCreationAndEveryResume) {
  InstallSocial(true);
  Create<FacebookManager>();
  // A resume with no pause before it counts too: creation, this call and the resume after the
  // pause make three.
  engine_.SetApplicationPaused(false);
  engine_.SetApplicationPaused(true);
  engine_.SetApplicationPaused(false);

  EXPECT_EQ(trace_, "Activate Activate Activate ");
}

TEST_F(AnalyticsStartupTest, GAManagerStartsTheConfiguredClientOnItsFirstFrame) {
  engine::services::AnalyticsClientOptions options;
  options.databasePath = dir_.Path() / "analytics.db";
  Analytics::Configure(options);
  Create<GAManager>();
  // Creating the component is not enough; the client starts during the tick below.
  EXPECT_FALSE(Analytics::IsInitialized());

  engine_.Tick(1.0f / 60.0f);

  ASSERT_TRUE(Analytics::IsInitialized());
  ASSERT_NE(Analytics::Instance(), nullptr);
  // A session began; without keys nothing is sent and it stays queued.
  const auto queued = Analytics::Instance()->PendingEvents(10);
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(nlohmann::json::parse(queued[0].payload)["category"], "user");
}

TEST_F(AnalyticsStartupTest, TheAmplitudeKeyMustBe32LowercaseHexCharacters) {
  // The wrong values each break one rule. The last has a space and 31 hex digits, 32 characters in
  // all, so a check of the length alone would let it through.
  const struct {
    std::string value;
    bool kept;
  } cases[] = {
      {"0123456789abcdef0123456789abcdef", true},   {"0123456789abcdef0123456789abcde", false},  // 31
      {"0123456789abcdef0123456789abcdef0", false},                                              // 33
      {"0123456789ABCDEF0123456789abcdef", false},                                               // uppercase
      {"0123456789abcdeg0123456789abcdef", false},                                               // not hex
      {" 0123456789abcdef0123456789abcde", false},                                               // a space
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const auto file = dir_.Path() / "amplitude.json";
    // The unnamed stream closes at the end of the statement, so the text is on disk before Load
    // reads it.
    std::ofstream(file) << nlohmann::json{{"apiKey", c.value}}.dump();
    engine::LogRecorder log;
    EXPECT_EQ(AmplitudeSettings::Load(file).apiKey, c.kept ? c.value : "");
    const auto errors = log.StartingWith("Amplitude settings: AMPLITUDE_API_KEY must be exactly 32 lowercase");
    EXPECT_EQ(errors.size(), c.kept ? 0u : 1u);
    // The value must not turn up in any log line, even when it is rejected.
    for (const std::string& line : log.Lines()) EXPECT_EQ(line.find(c.value), std::string::npos);
  }
  engine::LogRecorder log;
  EXPECT_EQ(AmplitudeSettings::Load(dir_.Path() / "none.json").apiKey, "");
  EXPECT_TRUE(log.Lines().empty()) << "no key set is not an error";
}

}  // namespace
}  // namespace game
