#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/platform/AudioMixer.h"

namespace engine::platform {
namespace {

std::shared_ptr<const AudioClip> Constant(float value, int samples, int rate = 1000) {
  auto clip = std::make_shared<AudioClip>();
  clip->sampleRate = rate;
  clip->samples.assign(static_cast<size_t>(samples), value);
  return clip;
}

// Mixes frames frames and returns the left channel (both are the same).
std::vector<float> Left(AudioMixer& mixer, int frames) {
  std::vector<float> stereo(2 * static_cast<size_t>(frames), 123.0f);  // Mix must overwrite
  mixer.Mix(stereo.data(), frames);
  std::vector<float> left;
  for (int i = 0; i < frames; ++i) {
    EXPECT_EQ(stereo[2 * i], stereo[2 * i + 1]);
    left.push_back(stereo[2 * i]);
  }
  return left;
}

int NonZero(const std::vector<float>& v) {
  int n = 0;
  for (float s : v) n += s != 0.0f;
  return n;
}

TEST(AudioMixerTest, AnEffectPlaysOnceAtItsGainThenItsVoiceIsFreed) {
  AudioMixer mixer(1000);
  mixer.Play(Constant(0.5f, 100), 0.5f, 1);
  std::vector<float> out = Left(mixer, 150);
  EXPECT_FLOAT_EQ(out[0], 0.25f);
  EXPECT_EQ(NonZero(out), 100);
  EXPECT_EQ(mixer.ActiveVoices(), 0);
  EXPECT_EQ(NonZero(Left(mixer, 50)), 0);
}

// The clip's own rate and the pitch both change how long it lasts.
TEST(AudioMixerTest, PitchAndSampleRateSetThePlaybackSpeed) {
  struct Case {
    int clipRate;
    float pitch;
    int expectedFrames;
  };
  for (Case c : {Case{1000, 1, 100}, Case{1000, 2, 50}, Case{1000, 0.5f, 200}, Case{500, 1, 200},
                 Case{1000, 100, 25} /* clamped to 4 */}) {
    AudioMixer mixer(1000);
    mixer.Play(Constant(0.5f, 100, c.clipRate), 1, c.pitch);
    EXPECT_EQ(NonZero(Left(mixer, 400)), c.expectedFrames) << c.clipRate << " Hz at pitch " << c.pitch;
  }
}

TEST(AudioMixerTest, SoundsAddUpAndTheSumIsClipped) {
  AudioMixer mixer(1000);
  mixer.Play(Constant(0.3f, 10), 1, 1);
  mixer.Play(Constant(0.3f, 10), 1, 1);
  EXPECT_NEAR(Left(mixer, 1)[0], 0.6f, 1e-6f);
  for (int i = 0; i < 5; ++i) mixer.Play(Constant(0.9f, 10), 1, 1);
  EXPECT_FLOAT_EQ(Left(mixer, 1)[0], 1.0f);
}

// A burst of sounds beyond the voice limit keeps the newest ones.
TEST(AudioMixerTest, PastTheVoiceLimitTheSoundNearestItsEndMakesRoom) {
  AudioMixer mixer(1000);
  mixer.Play(Constant(0.01f, 5), 1, 1);  // the shortest: the one to go
  for (int i = 1; i < AudioMixer::kMaxVoices; ++i) mixer.Play(Constant(0.01f, 1000), 1, 1);
  mixer.Play(Constant(0.01f, 1000), 1, 1);
  EXPECT_EQ(mixer.ActiveVoices(), AudioMixer::kMaxVoices);
  std::vector<float> out = Left(mixer, 10);
  // All voices still sound after the short one's 5 frames would have ended.
  EXPECT_NEAR(out[9], 0.01f * AudioMixer::kMaxVoices, 1e-4f);
}

TEST(AudioMixerTest, MusicLoopsWithoutAGapAndFadesInAndOut) {
  AudioMixer mixer(48000);
  mixer.PlayMusic(Constant(0.5f, 4800, 48000), 0.5f);  // a 0.1 s loop
  std::vector<float> out = Left(mixer, 48000);
  EXPECT_LT(out[0], 0.01f);                                                        // fades in, no click
  for (size_t i = 4800; i < out.size(); ++i) ASSERT_FLOAT_EQ(out[i], 0.25f) << i;  // across many loop seams
  EXPECT_TRUE(mixer.MusicPlaying());
  mixer.StopMusic();
  out = Left(mixer, 4800);
  EXPECT_GT(out[0], 0.2f);  // fades out rather than cutting
  EXPECT_FLOAT_EQ(out.back(), 0.0f);
  EXPECT_FALSE(mixer.MusicPlaying());
}

TEST(AudioMixerTest, EmptyOrSilentRequestsAreIgnored) {
  AudioMixer mixer(1000);
  mixer.Play(nullptr, 1, 1);
  mixer.Play(Constant(0.5f, 0), 1, 1);
  mixer.Play(Constant(0.5f, 10), 0, 1);
  mixer.PlayMusic(nullptr, 1);
  EXPECT_EQ(mixer.ActiveVoices(), 0);
  EXPECT_FALSE(mixer.MusicPlaying());
  EXPECT_EQ(NonZero(Left(mixer, 20)), 0);
}

}  // namespace
}  // namespace engine::platform
