// Runs the game in a real window under Xvfb, as a player would see it, and
// reads the picture it leaves behind.

#include <gtest/gtest.h>


#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Image.h"
#include "engine/core/Scene.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRenderer.h"
#include "game/RegisterComponents.h"
#include "game/flow/PlayerDataFormat.h"
#include "tests/support/RunCommand.h"
#include "tests/support/TestSupport.h"

namespace {

// The window opens at its portrait default.
constexpr int kWidth = 540;
constexpr int kHeight = 960;

using WindowRun = testing_support::CommandResult;

WindowRun Windowed(const std::string& args, const std::string& audioDriver = "dummy") {
  // A fresh X server per run; software GL under it. Mesa's drivers keep
  // their allocations to the end of the process, so a sanitizer build of the
  // game checks no leaks here (the headless runs do).
  // SDL's dummy audio driver by default: the window plays its sounds, but no
  // test opens a sound card.
  std::string command = "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=" + audioDriver + " xvfb-run -a -s '-screen 0 1280x1024x24' " + std::string(LEAFGAME_EXE) +
                        " --assets " + LEAFGAME_TEST_ASSETS + " " + args + " 2>&1";
  return testing_support::RunCommand(command);
}

bool XServerUnavailable(const WindowRun& r) {
  return r.output.find("Xvfb failed to start") != std::string::npos ||
         r.output.find("xvfb-run: not found") != std::string::npos;
}

engine::Image Png(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::string error;
  return engine::Image::Decode(file.string(), bytes.data(), bytes.size(), error, 4096);
}

// Screen pixel (x, y from the bottom) of a screenshot; Image rows run
// bottom-up, as the screen's do.
const engine::Color& At(const engine::Image& shot, int x, int y) { return shot.Pixel(x, y); }

// Whether a drawn pixel shows colour c under the yard's light: some shade
// of it between a little darker and full.
bool Shows(const engine::Color& p, const engine::Color& c) {
  for (float k = 0.78f; k <= 1.06f; k += 0.04f)
    if (std::abs(p.r - c.r * k) < 0.07f && std::abs(p.g - c.g * k) < 0.07f && std::abs(p.b - c.b * k) < 0.07f)
      return true;
  return false;
}

class WindowScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    engine::Assets::Get().SetRoot(LEAFGAME_TEST_ASSETS);
  }

  // The fraction of the label's ink pixels (where text would put its font's
  // full coverage) that are white in the shot.
  double InkMatch(const engine::Image& shot, const std::string& text, size_t firstGlyph) {
    game::RegisterComponents();
    engine::Engine engine;
    game::InstallSystems(engine);
    engine::ui::Screen::SetSize(kWidth, kHeight);
    EXPECT_TRUE(engine.LoadScene("MainScene"));
    engine::GameObject* label = nullptr;
    for (engine::ui::Text* t : [&] {
           std::vector<engine::ui::Text*> all;
           engine.ActiveScene().FindObjectsOfType(all);
           return all;
         }())
      if (t->gameObject().Name() == "LevelText") label = &t->gameObject();
    if (!label) {
      ADD_FAILURE() << "the scene has no LevelText";
      return 0;
    }
    auto* rect = label->GetComponent<engine::ui::RectTransform>();
    auto* textComponent = label->GetComponent<engine::ui::Text>();
    rect->EnsureLayout();
    const engine::ui::Font* font = ui_.DefaultFont();
    const engine::render::OverlayAtlas& atlas = ui_.Atlas();
    auto glyphs = font->Layout(text, static_cast<float>(textComponent->FontSize()), rect->Rect(),
                               textComponent->Alignment());
    const glm::mat4& world = label->transform().LocalToWorld();
    int ink = 0, white = 0;
    for (size_t g = firstGlyph; g < glyphs.size(); ++g) {
      glm::vec2 lo(world * glm::vec4(glyphs[g].min, 0, 1)), hi(world * glm::vec4(glyphs[g].max, 0, 1));
      for (int y = static_cast<int>(lo.y); y <= static_cast<int>(hi.y); ++y)
        for (int x = static_cast<int>(lo.x); x <= static_cast<int>(hi.x); ++x) {
          float u = (static_cast<float>(x) + 0.5f - lo.x) / (hi.x - lo.x);
          float v = (static_cast<float>(y) + 0.5f - lo.y) / (hi.y - lo.y);
          if (u < 0 || u > 1 || v < 0 || v > 1 || x < 0 || y < 0 || x >= kWidth || y >= kHeight) continue;
          float au = glyphs[g].uvMin.x + u * (glyphs[g].uvMax.x - glyphs[g].uvMin.x);
          float av = glyphs[g].uvMax.y + v * (glyphs[g].uvMin.y - glyphs[g].uvMax.y);
          auto tx = static_cast<size_t>(au * static_cast<float>(atlas.width));
          auto ty = static_cast<size_t>(av * static_cast<float>(atlas.height));
          if (atlas.coverage[ty * static_cast<size_t>(atlas.width) + tx] < 230) continue;
          ++ink;
          const engine::Color& p = At(shot, x, y);
          white += std::min({p.r, p.g, p.b}) > 0.85f ? 1 : 0;
        }
    }
    return ink ? static_cast<double>(white) / ink : 0;
  }

  engine::ui::UiRenderer ui_;
};

TEST_F(WindowScreenshotTest, TheHomeScreenShowsAreaOnesPictureInLeavesAndTheLevelLabel) {
  testing_support::TempDir dir;
  auto shot = dir.Path() / "home.png";
  // Past the loading screen's two seconds, on a fast or a slow machine.
  WindowRun r = Windowed("--frames 900 --screenshot " + shot.string() + " --data-dir " + (dir.Path() / "data").string());
  if (XServerUnavailable(r)) GTEST_SKIP() << "no X server could be started: " << r.output;
  ASSERT_EQ(r.status, 0) << r.output;
  engine::Image image = Png(shot);
  ASSERT_EQ(image.Width(), kWidth) << r.output;
  ASSERT_EQ(image.Height(), kHeight);

  // The picture's main colours (those it mostly consists of) all show.
  auto picture = engine::Assets::Get().LoadImage("level1_area1");
  ASSERT_TRUE(picture);
  std::map<uint32_t, int> counts;
  for (const engine::Color& c : picture->Pixels()) counts[engine::render::PackRgba8(c.r, c.g, c.b, 1)]++;
  int checked = 0;
  for (const auto& [packed, count] : counts) {
    if (count * 12 < static_cast<int>(picture->Pixels().size())) continue;
    engine::Color c{static_cast<float>(packed & 0xff) / 255, static_cast<float>((packed >> 8) & 0xff) / 255,
                    static_cast<float>((packed >> 16) & 0xff) / 255, 1};
    int shown = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) shown += Shows(At(image, x, y), c) ? 1 : 0;
    EXPECT_GT(shown, kWidth * kHeight / 200) << "colour #" << std::hex << packed << " of the picture";
    ++checked;
  }
  EXPECT_GE(checked, 2) << "the picture has main colours to look for";

  // The label reads LEVEL 1: its ink is white where the font puts "LEVEL 1",
  // and the last glyph is a 1, not a 2.
  EXPECT_GT(InkMatch(image, "LEVEL 1", 0), 0.9);
  double one = InkMatch(image, "LEVEL 1", 5), two = InkMatch(image, "LEVEL 2", 5);  // glyph 5: the digit
  EXPECT_GT(one, 0.9);
  EXPECT_LT(two, one - 0.25) << "the digit does not read as a 2";
}

TEST_F(WindowScreenshotTest, LevelOpensTheWindowOnThatLevelAndSavesIt) {
  testing_support::TempDir dir;
  auto shot = dir.Path() / "level2.png";
  WindowRun r = Windowed("--level 2 --frames 900 --screenshot " + shot.string() + " --data-dir " +
                         (dir.Path() / "data").string());
  if (XServerUnavailable(r)) GTEST_SKIP() << "no X server could be started: " << r.output;
  ASSERT_EQ(r.status, 0) << r.output;
  engine::Image image = Png(shot);
  ASSERT_EQ(image.Width(), kWidth) << r.output;
  double two = InkMatch(image, "LEVEL 2", 5), one = InkMatch(image, "LEVEL 1", 5);
  EXPECT_GT(two, 0.9);
  EXPECT_LT(one, two - 0.25) << "the digit does not read as a 1";
  std::ifstream in(dir.Path() / "data" / "appdata.save", std::ios::binary);
  std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  auto saved = game::DecodePlayerData(bytes);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->currentLevel, 2);
}

TEST_F(WindowScreenshotTest, ARescueLevelShowsTheAlliesTheEnemiesAndABombsCircle) {
  // Frames take real time here, so the moment of the first throws varies
  // with the machine's load: one of a few shots early in the level shows a
  // bomb among the enemies.
  testing_support::TempDir dir;
  auto count = [](const engine::Image& image, const engine::Color& c) {
    int n = 0;
    for (const engine::Color& p : image.Pixels()) n += Shows(p, c) ? 1 : 0;
    return n;
  };
  const engine::Color blue{0x3C / 255.0f, 0x8C / 255.0f, 0xF0 / 255.0f, 1};
  const engine::Color red{0xE0 / 255.0f, 0x43 / 255.0f, 0x3A / 255.0f, 1};
  const engine::Color circle{0xFF / 255.0f, 0x84 / 255.0f, 0x66 / 255.0f, 1};
  bool seen = false;
  for (int frames : {240, 300, 360, 420}) {
    auto shot = dir.Path() / ("rescue" + std::to_string(frames) + ".png");
    WindowRun r = Windowed("--level 3 --autoplay --frames " + std::to_string(frames) + " --seed 7 --screenshot " +
                           shot.string() + " --data-dir " + (dir.Path() / ("data" + std::to_string(frames))).string());
    if (XServerUnavailable(r)) GTEST_SKIP() << "no X server could be started: " << r.output;
    ASSERT_EQ(r.status, 0) << r.output;
    engine::Image image = Png(shot);
    ASSERT_EQ(image.Width(), kWidth) << r.output;
    EXPECT_GT(count(image, blue), 300) << "blue allies at frame " << frames;
    if (count(image, red) > 300 && count(image, circle) > 1500) seen = true;
    if (seen) break;
  }
  EXPECT_TRUE(seen) << "a bomb's ground circle among red enemies";
}

TEST_F(WindowScreenshotTest, APlayedLevelEndsWithAPictureOfTheYardAndItsHud) {
  testing_support::TempDir dir;
  auto shot = dir.Path() / "level.png";
  WindowRun r = Windowed("--autoplay --quit-after-levels 1 --screenshot " + shot.string() + " --data-dir " +
                   (dir.Path() / "data").string());
  if (XServerUnavailable(r)) GTEST_SKIP() << "no X server could be started: " << r.output;
  ASSERT_EQ(r.status, 0) << r.output;
  engine::Image image = Png(shot);
  ASSERT_EQ(image.Width(), kWidth) << r.output;

  // The machine (its red body), leaves of the next level and white HUD text.
  auto count = [&](auto&& pick) {
    int n = 0;
    for (const engine::Color& p : image.Pixels()) n += pick(p) ? 1 : 0;
    return n;
  };
  int machine = count([](const engine::Color& p) { return Shows(p, {0.91f, 0.275f, 0.235f, 1}); });
  int white = count([](const engine::Color& p) { return std::min({p.r, p.g, p.b}) > 0.9f; });
  int distinct = 0;
  {
    std::map<uint32_t, int> hues;
    for (const engine::Color& p : image.Pixels())
      hues[engine::render::PackRgba8(std::round(p.r * 4) / 4, std::round(p.g * 4) / 4, std::round(p.b * 4) / 4, 1)]++;
    for (const auto& [h, n] : hues) distinct += n > 500 ? 1 : 0;
  }
  EXPECT_GT(machine, 300) << "the machine is in view";
  EXPECT_GT(white, 400) << "the HUD's white text";
  EXPECT_GE(distinct, 6) << "a colourful yard, not a blank screen";

  // The run counted its start-up as a session, as a headless run does.
  std::ifstream save(dir.Path() / "data" / "appdata.save", std::ios::binary);
  EXPECT_TRUE(save.good());
}

// Mid-level: the HUD bar under the level label has begun to fill toward the
// first gate, and both gate icons sit on it.
TEST_F(WindowScreenshotTest, MidLevelTheProgressBarShowsHowFarTheNextGateIs) {
  testing_support::TempDir dir;
  auto shot = dir.Path() / "mid.png";
  WindowRun r = Windowed("--autoplay --frames 700 --screenshot " + shot.string() + " --data-dir " +
                         (dir.Path() / "data").string());
  if (XServerUnavailable(r)) GTEST_SKIP() << "no X server could be started: " << r.output;
  ASSERT_EQ(r.status, 0) << r.output;
  engine::Image image = Png(shot);
  ASSERT_EQ(image.Width(), kWidth) << r.output;

  // The bar: 320 x 17 pixels centred 102 pixels below the top, x from 110 to 430.
  const int y = kHeight - 102;
  const engine::Color fill{0.965f, 0.788f, 0.271f, 1};
  auto isFill = [&](int x) { return Shows(At(image, x, y), fill); };
  EXPECT_TRUE(isFill(113)) << "the fill has started";
  EXPECT_FALSE(isFill(427)) << "but the level is not finished";
  int filled = 0;
  for (int x = 110; x < 430; ++x) filled += isFill(x) ? 1 : 0;
  EXPECT_GT(filled, 3);
  // The gate icons at one and two thirds are lighter than the bar around them.
  for (int gateX : {217, 323}) {
    const engine::Color& icon = At(image, gateX, y);
    const engine::Color& track = At(image, 427, y);
    EXPECT_GT(icon.r + icon.g + icon.b, track.r + track.g + track.b + 0.6f) << "gate icon at x " << gateX;
  }
}

// A machine without a usable sound device plays on, silent, and says so once.
TEST_F(WindowScreenshotTest, WithoutAnAudioDeviceTheGamePlaysSilentlyAndSaysSoOnce) {
  testing_support::TempDir dir;
  auto log = dir.Path() / "run.log";
  WindowRun r = Windowed("--frames 60 --log-file " + log.string() + " --data-dir " + (dir.Path() / "data").string(),
                         "no-such-driver");
  if (XServerUnavailable(r)) GTEST_SKIP() << "no X server could be started: " << r.output;
  ASSERT_EQ(r.status, 0) << r.output;
  std::ifstream in(log);
  int audioLines = 0;
  std::string line, said;
  while (std::getline(in, line))
    if (line.rfind("Audio:", 0) == 0) ++audioLines, said = line;
  EXPECT_EQ(audioLines, 1);
  EXPECT_EQ(said.rfind("Audio: no audio device (", 0), 0u) << said;
  EXPECT_NE(said.find("); the game plays silently"), std::string::npos) << said;
}

}  // namespace
