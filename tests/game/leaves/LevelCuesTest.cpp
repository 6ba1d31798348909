#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/GameAudio.h"
#include "game/flow/GameController.h"
#include "game/flow/GameSettings.h"
#include "game/flow/LevelManager.h"
#include "game/flow/SettingsSwitch.h"
#include "game/flow/UIManager.h"
#include "game/leaves/LevelCelebration.h"
#include "game/leaves/LevelController.h"
#include "game/leaves/PlayerController.h"
#include "tests/game/flow/RecordingOutputs.h"

namespace game {
namespace {

class LevelCuesTest : public FeedbackFixture {
 protected:
  void SetUp() override {
    FeedbackFixture::SetUp();
    StartGame();
    Frames(2);
    audio->sounds.clear();
  }
  PlayerController& player() { return *PlayerController::Instance; }
  int PassAmount() { return LevelManager::Instance->CurrentLevelController()->amountToPassArea; }
  // The machine's count, as if it had swallowed that many leaves by now.
  void CountReaches(int n) { player().leavesCollected = n; }
  // A finger down and up, a frame each, on the centre of the named UI object.
  void Click(const std::string& name) {
    std::vector<engine::ui::RectTransform*> rects;
    scene().FindObjectsOfType(rects);
    for (engine::ui::RectTransform* r : rects)
      if (r->gameObject().Name() == name && r->gameObject().ActiveInHierarchy()) {
        glm::vec2 centre = r->WorldRect().Center();
        TouchDown(centre, 2);
        Frames(1);
        TouchUp(centre, 2);
        Frames(1);
        return;
      }
    ADD_FAILURE() << "nothing named " << name << " is showing";
  }
};

TEST_F(LevelCuesTest, SwallowingLeavesEveryFrameTicksAtTheRateLimitWithARisingPitch) {
  for (int frame = 0; frame < 120; ++frame) {
    player().leavesCollected += 10;
    Frames(1);
  }
  // 0.07 s apart at 60 frames a second: every fifth frame.
  EXPECT_EQ(audio->Count("pickup_tick"), 24);
  EXPECT_EQ(audio->sounds.size(), 24u);
  // After two seconds the box has grown (1200 leaves: four bunches).
  EXPECT_FLOAT_EQ(audio->sounds.front().pitch, 1.0f);
  EXPECT_GT(audio->sounds.back().pitch, audio->sounds.front().pitch);
  EXPECT_LE(audio->sounds.back().pitch, 1.6f);
  // Vibration is sparser: a pulse at most every quarter second.
  EXPECT_EQ(haptics->pulses.size(), 8u);
}

TEST_F(LevelCuesTest, NoLeavesNoTicks) {
  Seconds(2);
  EXPECT_EQ(audio->Count("pickup_tick"), 0);
}

TEST_F(LevelCuesTest, EachGateAndTheCompletionSoundOnceThoughTheLevelRepeatsItself) {
  CountReaches(PassAmount());
  Seconds(3);  // the level re-opens area 2 every second
  EXPECT_EQ(audio->Count("gate_open"), 1);
  CountReaches(2 * PassAmount());
  Seconds(3);
  EXPECT_EQ(audio->Count("gate_open"), 2);
  EXPECT_EQ(audio->Count("level_complete"), 0);
  CountReaches(3 * PassAmount());
  Seconds(3);  // LevelCompleted is raised every second from here on
  EXPECT_EQ(audio->Count("level_complete"), 1);
  EXPECT_EQ(audio->Count("gate_open"), 2);
}

TEST_F(LevelCuesTest, CompletionBurstsConfettiInThePicturesColoursAndPunchesThePanel) {
  // Leaf colours seen on the way: a bright red, a mid blue and a near-black
  // outline, which would fall like soil and is left out.
  using engine::render::ParticleStartColor;
  player().leafColorsDictionary["#FF0000"] = ParticleStartColor::Two({1, 0, 0, 1}, {1, 0, 0, 1});
  player().leafColorsDictionary["#000066"] = ParticleStartColor::Two({0, 0, 0.4f, 1}, {0, 0, 0.4f, 1});
  player().leafColorsDictionary["#101510"] =
      ParticleStartColor::Two({0.06f, 0.08f, 0.06f, 1}, {0.06f, 0.08f, 0.06f, 1});
  CountReaches(3 * PassAmount());
  Seconds(1.05f);  // the once-a-second check finishes the level
  engine::render::ParticleSystem& confetti = *LevelCelebration::Instance->confetti;
  ASSERT_FALSE(confetti.Particles().empty());
  int red = 0, blue = 0;
  for (const auto& p : confetti.Particles()) {
    red += p.color == engine::Color{1, 0, 0, 1};
    blue += p.color == engine::Color{0, 0, 0.8f, 1};  // lifted to be bright enough
  }
  EXPECT_EQ(red, blue);
  EXPECT_EQ(red + blue, static_cast<int>(confetti.Particles().size()));
  EXPECT_GT(confetti.transform().Position().y, player().transform().Position().y);

  engine::GameObject& title = *LevelCelebration::Instance->punchTargets[0];
  Seconds(1.1f);  // the panel shows a second after completion
  ASSERT_TRUE(UIManager::Instance->endLevelPanel->ActiveInHierarchy());
  Frames(3);
  EXPECT_NE(title.transform().LocalScale(), glm::vec3(1));
  Seconds(1);
  EXPECT_EQ(title.transform().LocalScale(), glm::vec3(1));  // springs back
  Seconds(3);
  EXPECT_TRUE(confetti.Particles().empty());
}

TEST_F(LevelCuesTest, TheRestartPanelSoundsTheFailureOnce) {
  GameController::OnGameEvent.Invoke(GameEvent::PlayerDie);
  Frames(2);
  GameController::OnGameEvent.Invoke(GameEvent::PlayerDie);
  Frames(2);
  EXPECT_EQ(audio->Count("level_failed"), 1);
  EXPECT_EQ(haptics->pulses.back(), (std::pair<float, int>{0.9f, 200}));
}

// The rescue mode calls GameAudio::Play for its own moments.
TEST_F(LevelCuesTest, DirectCuesPlayTheirClipOnceAsTheSwitchesAllow) {
  struct Case {
    SoundCue cue;
    const char* clip;
  };
  for (Case c : {Case{SoundCue::BombThrow, "bomb_throw"}, Case{SoundCue::Blast, "blast"},
                 Case{SoundCue::AllyTurnedRed, "ally_turned_red"}, Case{SoundCue::LevelFailed, "level_failed"},
                 Case{SoundCue::GateOpen, "gate_open"}, Case{SoundCue::ButtonClick, "button_click"}}) {
    audio->sounds.clear();
    GameAudio::Play(c.cue);
    ASSERT_EQ(audio->sounds.size(), 1u) << c.clip;
    EXPECT_EQ(audio->sounds[0].name, c.clip);
  }
  audio->sounds.clear();
  haptics->pulses.clear();
  GameSettings::Set("sound", false);
  GameAudio::Play(SoundCue::Blast);
  EXPECT_TRUE(audio->sounds.empty());
  EXPECT_EQ(haptics->pulses.size(), 1u);
  GameSettings::Set("vibration", false);
  GameAudio::Play(SoundCue::Blast);
  EXPECT_EQ(haptics->pulses.size(), 1u);
}

TEST_F(LevelCuesTest, MusicFollowsItsSwitch) {
  EXPECT_EQ(audio->music, std::vector<std::string>{"play music_loop"});
  GameSettings::Set("music", false);
  Frames(1);
  GameSettings::Set("music", true);
  Frames(1);
  EXPECT_EQ(audio->music, (std::vector<std::string>{"play music_loop", "stop", "play music_loop"}));
}

// Through the real input path: the gear opens the settings panel with a
// click, and the switches there persist.
TEST_F(LevelCuesTest, TheSettingsPanelsSwitchesClickAndPersist) {
  Click("SettingsButton");
  ASSERT_TRUE(UIManager::Instance->settingsPanel->ActiveInHierarchy());
  EXPECT_EQ(audio->Count("button_click"), 1);
  // Each row holds a label and a switch; the rows are in the order sound, music, vibration.
  std::vector<SettingsSwitch*> switches;
  scene().FindObjectsOfType(switches);
  ASSERT_EQ(switches.size(), 3u);
  Click("Switch");  // the first one showing: sound
  for (SettingsSwitch* s : switches)
    if (s->setting == "music") {
      glm::vec2 centre = s->GetComponent<engine::ui::RectTransform>()->WorldRect().Center();
      TouchDown(centre, 2);
      Frames(1);
      TouchUp(centre, 2);
      Frames(1);
    }
  EXPECT_FALSE(GameSettings::Current().sound);
  EXPECT_FALSE(GameSettings::Current().music);
  EXPECT_TRUE(GameSettings::Current().vibration);
  EXPECT_EQ(audio->Count("button_click"), 1);  // the second click was already silent
  EXPECT_EQ(audio->music.back(), "stop");
  GameSettings::Load();
  EXPECT_FALSE(GameSettings::Current().sound);
}

}  // namespace
}  // namespace game
