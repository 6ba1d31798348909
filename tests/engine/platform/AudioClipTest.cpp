/*
 * Checks DecodeWav on WAV files built in memory and on the game's own sound files. Wav holds the
 * header fields, the samples and a few ways to spoil the layout, and its Bytes method turns them
 * into a file image. The tests pass such images to the decoder and compare the samples, the rate
 * or the error text. The last test reads real files instead, so it needs the asset root to be set
 * first.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/platform/AudioClip.h"
#include "tests/support/TestSupport.h"

namespace engine::platform {
namespace {

// A small RIFF/WAVE writer for the cases.
struct Wav {
  // 1 is the WAVE code for integer PCM. Changing this or bits alters only the header, as the
  // samples are still written as 16-bit values.
  uint16_t format = 1;
  uint16_t channels = 1;
  uint32_t rate = 48000;
  uint16_t bits = 16;
  std::vector<int16_t> samples;
  bool dataFirst = false;
  bool withFmt = true;
  int truncateBy = 0;

  // Builds the fmt and data bodies first, since a chunk's size goes before its content, then wraps
  // them in the outer RIFF chunk. Numbers are written low byte first, as RIFF requires.
  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> fmt, data, out;
    auto u16 = [](std::vector<uint8_t>& v, uint16_t x) { v.insert(v.end(), {uint8_t(x), uint8_t(x >> 8)}); };
    auto u32 = [&](std::vector<uint8_t>& v, uint32_t x) { u16(v, uint16_t(x)), u16(v, uint16_t(x >> 16)); };
    auto chunk = [&](std::vector<uint8_t>& v, const char* tag, const std::vector<uint8_t>& body) {
      v.insert(v.end(), tag, tag + 4);
      u32(v, uint32_t(body.size()));
      v.insert(v.end(), body.begin(), body.end());
    };
    u16(fmt, format), u16(fmt, channels), u32(fmt, rate), u32(fmt, rate * channels * bits / 8);
    u16(fmt, uint16_t(channels * bits / 8)), u16(fmt, bits);
    for (int16_t s : samples) u16(data, uint16_t(s));
    std::vector<uint8_t> body = {'W', 'A', 'V', 'E'};
    if (!dataFirst && withFmt) chunk(body, "fmt ", fmt);
    chunk(body, "data", data);
    if (dataFirst && withFmt) chunk(body, "fmt ", fmt);
    chunk(out, "RIFF", body);
    // Cut only after the sizes are written, so the headers still promise the full length and the
    // data chunk runs past the end.
    out.resize(out.size() - static_cast<size_t>(truncateBy));
    return out;
  }
};

TEST(AudioClipTest, MonoSamplesAreReadAsIsAndStereoIsFolded) {
  std::string error;
  Wav mono;
  mono.samples = {0, 16384, -32768};
  auto clip = DecodeWav(mono.Bytes(), error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->sampleRate, 48000);
  // Samples are divided by 32768, so 16384 gives 0.5 and -32768 gives exactly -1.
  EXPECT_EQ(clip->samples, (std::vector<float>{0, 0.5f, -1}));

  Wav stereo;
  stereo.channels = 2;
  stereo.rate = 22050;
  stereo.samples = {16384, 0, -16384, -16384};
  clip = DecodeWav(stereo.Bytes(), error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->sampleRate, 22050);
  // Each left and right pair is averaged: (0.5 + 0) / 2 = 0.25 and (-0.5 - 0.5) / 2 = -0.5.
  EXPECT_EQ(clip->samples, (std::vector<float>{0.25f, -0.5f}));
}

TEST(AudioClipTest, BrokenOrUnsupportedFilesSayWhatIsWrong) {
  struct Case {
    const char* what;
    Wav wav;
    // An empty vector means the bytes come from wav, which is why the "empty" case passes a single
    // zero byte.
    std::vector<uint8_t> bytes;  // used when not empty
    const char* error;
  };
  Wav base;
  base.samples = {1, 2, 3, 4};
  // Changes a copy of base, so each case differs from a good file in one respect only.
  auto with = [&](auto change) {
    Wav w = base;
    change(w);
    return w;
  };
  const Case cases[] = {
      {"empty", base, {0}, "not a RIFF/WAVE file"},
      {"8-bit", with([](Wav& w) { w.bits = 8; }), {}, "only 16-bit PCM is supported"},
      {"float", with([](Wav& w) { w.format = 3; }), {}, "only 16-bit PCM is supported"},
      {"six channels", with([](Wav& w) { w.channels = 6; }), {}, "only mono or stereo is supported, not 6 channels"},
      {"no fmt", with([](Wav& w) { w.withFmt = false; }), {}, "the data chunk comes before the fmt chunk"},
      {"data first", with([](Wav& w) { w.dataFirst = true; }), {}, "the data chunk comes before the fmt chunk"},
      {"cut short", with([](Wav& w) { w.truncateBy = 3; }), {}, "a chunk runs past the end of the file"},
      {"silly rate", with([](Wav& w) { w.rate = 5; }), {}, "unusable sample rate 5"},
  };
  for (const Case& c : cases) {
    std::string error;
    std::vector<uint8_t> bytes = c.bytes.empty() ? c.wav.Bytes() : c.bytes;
    EXPECT_FALSE(DecodeWav(bytes, error)) << c.what;
    // Looks for the expected text anywhere in the message, so the decoder may add details around
    // it.
    EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
  }
}

// Every sound the game names is in the assets and decodes: short effects at
// the mixer's rate and a music loop long enough not to be heard repeating.
TEST(AudioClipTest, TheGamesSoundsDecode) {
  ASSERT_TRUE(Assets::Get().SetRoot(LEAFGAME_TEST_ASSETS));
  for (const char* name : {"pickup_tick", "button_click", "gate_open", "level_complete", "bomb_throw", "blast",
                           "ally_turned_red", "level_failed", "music_loop"}) {
    auto bytes = Assets::Get().ReadFile(std::string("sounds/") + name + ".wav");
    ASSERT_TRUE(bytes) << name;
    std::string error;
    auto clip = DecodeWav(*bytes, error);
    ASSERT_TRUE(clip) << name << ": " << error;
    if (std::string(name) == "music_loop") {
      // Only the length of the music is checked; its sample rate may differ from the 48000
      // required of the effects.
      EXPECT_GT(clip->Seconds(), 10) << name;
    } else {
      EXPECT_EQ(clip->sampleRate, 48000) << name;
      EXPECT_LT(clip->Seconds(), 2) << name;
    }
  }
}

}  // namespace
}  // namespace engine::platform
