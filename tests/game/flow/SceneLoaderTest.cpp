#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/SceneLoadOperation.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/flow/GameController.h"
#include "game/flow/SceneLoader.h"
#include "tests/support/GameFixture.h"

namespace game {
namespace {

using ::engine::ui::Slider;
using ::engine::ui::Text;

// A load whose progress the test writes frame by frame. It does what the
// engine's load does with the activation switch: nothing but remember it.
class ScriptedLoad : public ::engine::BackgroundLoad {
 public:
  float progress = 0;
  bool failed = false;
  bool allow = true;
  float Progress() const override { return progress; }
  bool IsDone() const override { return false; }
  bool Failed() const override { return failed; }
  void SetAllowSceneActivation(bool a) override { allow = a; }
  bool AllowSceneActivation() const override { return allow; }
  // The engine switches at the end of the first frame that finds the load
  // both ready and allowed.
  bool WouldSwitch() const { return allow && progress >= 0.9f; }
};

// One frame of the loading screen as the player sees it.
struct Shown {
  double seconds;  // since the load started
  float bar;
  std::string label;
  bool switched;
  int canBeLoaded;  // "CAN BE LOADED" lines this frame
};

class SceneLoaderTest : public testing_support::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    RegisterSceneLoader();
  }

  // A bare loading screen whose loader gets the scripted load.
  SceneLoader& LoadingScreen() {
    ::engine::Scene& s = engine->ResetScene("LoadingScene");
    ::engine::GameObject& barObject = s.CreateObject("LoadingBar");
    barObject.AddComponent<::engine::ui::RectTransform>();
    bar = barObject.AddComponent<Slider>();
    ::engine::GameObject& textObject = s.CreateObject("LoadingText");
    textObject.AddComponent<::engine::ui::RectTransform>();
    text = textObject.AddComponent<Text>();
    SceneLoader* loader = s.CreateObject("SceneLoader").AddComponent<SceneLoader>();
    loader->loadingBar = bar;
    loader->loadingText = text;
    loader->startLoad = [this](const std::string& name) {
      requested = name;
      return load;
    };
    return *loader;
  }

  // Frame 0 starts the load at its end; then frames of dt run with the
  // progress the curve gives for the time since the start, until the engine
  // would switch. The default step of 1/64 s adds up exactly.
  std::vector<Shown> Play(const std::function<float(double)>& curve, double maxSeconds, float dt = 1.0f / 64) {
    LoadingScreen();
    load->progress = curve(0);
    engine->Tick(dt);
    std::vector<Shown> shown;
    for (int frame = 1; frame * dt <= maxSeconds; ++frame) {
      double t = frame * static_cast<double>(dt);
      load->progress = curve(t);
      int before = log.Count("CAN BE LOADED");
      engine->Tick(dt);
      shown.push_back({t, bar->Value(), text->GetText(), load->WouldSwitch(), log.Count("CAN BE LOADED") - before});
      if (shown.back().switched) break;
    }
    return shown;
  }

  std::shared_ptr<ScriptedLoad> load = std::make_shared<ScriptedLoad>();
  std::string requested;
  Slider* bar = nullptr;
  Text* text = nullptr;
};

TEST_F(SceneLoaderTest, ALoadReadyAtHalfASecondShowsFullUntilItSwitchesJustAfterTwoSeconds) {
  auto shown = Play([](double t) { return static_cast<float>(std::min(0.9, 0.9 * t / 0.5)); }, 5);
  EXPECT_EQ(requested, "MainScene");
  ASSERT_FALSE(shown.empty());
  ASSERT_TRUE(shown.back().switched);
  EXPECT_EQ(shown.back().seconds, 2.0 + 1.0 / 64) << "the first frame past two seconds, not the one at two";
  EXPECT_EQ(shown.back().canBeLoaded, 1);
  for (const Shown& s : shown) {
    if (s.seconds < 0.5) continue;
    EXPECT_EQ(s.label, "100%") << s.seconds;
    EXPECT_EQ(s.bar, 1.0f) << s.seconds;
  }
  EXPECT_EQ(shown[15].label, "50%") << "a quarter of a second in";
}

TEST_F(SceneLoaderTest, ASlowLoadSwitchesTheMomentItIsReadyAndIsAllowedOnEveryFrameBefore) {
  auto shown = Play([](double t) { return t < 3.0 - 1e-9 ? static_cast<float>(0.3 * t) : 0.9f; }, 5);
  ASSERT_TRUE(shown.back().switched);
  EXPECT_EQ(shown.back().seconds, 3.0);
  for (const Shown& s : shown) EXPECT_EQ(s.canBeLoaded, s.seconds > 2.0 ? 1 : 0) << s.seconds;
  EXPECT_EQ(shown.back().label, "100%");
}

TEST_F(SceneLoaderTest, ProgressShowsAsAShareOfNinetyPercentRoundedHalfToEven) {
  struct Case {
    float progress;
    float bar;
    const char* label;
  };
  const Case cases[] = {
      {0.0f, 0.0f, "0%"},   {0.0045f, 0.005f, "0%"},  {0.1125f, 0.125f, "12%"}, {0.1215f, 0.135f, "14%"},
      {0.45f, 0.5f, "50%"}, {0.5625f, 0.625f, "62%"}, {0.9f, 1.0f, "100%"},     {0.95f, 1.0f, "100%"},
  };
  for (const Case& c : cases) {
    LoadingScreen();
    load->progress = c.progress;
    Frames(1);
    EXPECT_NEAR(bar->Value(), c.bar, 1e-6) << c.progress;
    EXPECT_EQ(text->GetText(), c.label) << c.progress;
  }
}

TEST_F(SceneLoaderTest, AFailedLoadIsReportedOnceAndTheLoadingScreenStays) {
  SceneLoader& loader = LoadingScreen();
  ::engine::Handle<SceneLoader> alive(loader);
  load->progress = 0.3f;
  Frames(30);
  load->failed = true;
  Seconds(3);
  auto errors = log.StartingWith("SceneLoader:");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("'MainScene'"), std::string::npos) << errors[0];
  EXPECT_EQ(log.Count("CAN BE LOADED"), 0);
  EXPECT_TRUE(alive);
  EXPECT_EQ(scene().Name(), "LoadingScene");
  EXPECT_EQ(text->GetText(), "33%");
}

// What a scene document builds: names, hierarchy and component types.
void Describe(const ::engine::GameObject& o, std::ostringstream& out) {
  out << o.Name() << "[";
  for (const auto& c : o.Components()) out << c->Type().name << " ";
  out << "]{";
  for (size_t i = 0; i < o.transform().ChildCount(); ++i) Describe(o.transform().Child(i)->gameObject(), out);
  out << "}";
}

std::string Fingerprint(::engine::Scene& scene) {
  std::ostringstream out;
  for (::engine::GameObject* root : scene.RootsForIteration())
    if (root) Describe(*root, out);
  out << " " << scene.ObjectCount();
  return out.str();
}

TEST_F(SceneLoaderTest, TheAppStartsOnTheLoadingScreenAndReachesTheMainSceneAfterTwoSeconds) {
  std::string expected;
  {
    auto direct = engine->MakeScene("MainScene");
    ASSERT_TRUE(::engine::Assets::Get().LoadScene("MainScene", *direct));
    expected = Fingerprint(*direct);
  }
  ASSERT_TRUE(StartInLoadingScene(*engine));
  ASSERT_EQ(scene().Name(), "LoadingScene");
  SceneLoader* loader = scene().FindObjectOfType<SceneLoader>();
  ASSERT_TRUE(loader && loader->loadingBar && loader->loadingText);
  ::engine::Handle<Text> label = loader->loadingText;

  // Frame 0 starts the load. Waiting for the worker's reading here keeps the
  // frame count below independent of how busy the machine is.
  Frames(1);
  ASSERT_TRUE(loader->operation);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (loader->operation->Progress() < 0.5f && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  int frames = 1;
  bool sawFull = false;
  while (scene().Name() == "LoadingScene" && frames < 600) {
    Frames(1);
    ++frames;
    if (label) sawFull = sawFull || label->GetText() == "100%";
  }
  ASSERT_EQ(scene().Name(), "MainScene");
  // Switched in the first frame more than two seconds after frame 0.
  EXPECT_GE(frames, 121);
  EXPECT_LE(frames, 122);
  EXPECT_TRUE(sawFull);
  EXPECT_GE(log.Count("CAN BE LOADED"), 1);
  EXPECT_FALSE(label) << "the loader goes with its scene";
  EXPECT_EQ(Fingerprint(scene()), expected);

  // The app reports its start-up resume once the main scene is in.
  ASSERT_NE(scene().FindObjectOfType<GameController>(), nullptr);
  log.Clear();
  engine->SetApplicationPaused(false);
  Frames(3);
  EXPECT_TRUE(log.Contains("Game Saved"));
}

}  // namespace
}  // namespace game
