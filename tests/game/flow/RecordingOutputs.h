#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Audio.h"
#include "engine/platform/Haptics.h"
#include "tests/support/GameFixture.h"

namespace game {

// Stands in for the sound card: keeps what the game asked to play.
class RecordingAudio : public engine::platform::AudioOutput {
 public:
  struct Sound {
    std::string name;
    float gain;
    float pitch;
  };
  void PlaySound(std::string_view name, float gain, float pitch) override {
    sounds.push_back({std::string(name), gain, pitch});
  }
  void PlayMusic(std::string_view name, float) override { music.push_back("play " + std::string(name)); }
  void StopMusic() override { music.push_back("stop"); }

  int Count(const std::string& name) const {
    int n = 0;
    for (const Sound& s : sounds) n += s.name == name;
    return n;
  }
  std::vector<Sound> sounds;
  std::vector<std::string> music;
};

class RecordingHaptics : public engine::platform::HapticsOutput {
 public:
  void Pulse(float strength, int milliseconds) override { pulses.push_back({strength, milliseconds}); }
  std::vector<std::pair<float, int>> pulses;
};

// The game with a recording sound card and vibrator installed, as the window
// would install the real ones.
class FeedbackFixture : public testing_support::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    auto a = std::make_unique<RecordingAudio>();
    auto h = std::make_unique<RecordingHaptics>();
    audio = a.get();
    haptics = h.get();
    engine::platform::Audio::Install(std::move(a));
    engine::platform::Haptics::Install(std::move(h));
  }
  void TearDown() override {
    GameFixture::TearDown();
    engine::platform::Audio::Uninstall();
    engine::platform::Haptics::Uninstall();
  }
  RecordingAudio* audio = nullptr;
  RecordingHaptics* haptics = nullptr;
};

}  // namespace game
