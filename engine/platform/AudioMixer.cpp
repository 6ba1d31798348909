/*
 * Mixes one-shot effects and a looping music track into a stereo buffer, resampling by stepping
 * through each clip at a fractional position. Play and PlayMusic set up voices under the mutex,
 * and Mix advances them under the same mutex. Music changes level gradually: callers set
 * musicTarget_, and MixMusic moves musicLevel_ towards it frame by frame.
 */
#include "engine/platform/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace engine::platform {
namespace {
// About 40 ms from silence to full music level at 48 kHz.
constexpr float kMusicRampPerFrame = 1.0f / 2000.0f;
}  // namespace

AudioMixer::AudioMixer(int outputRate) : outputRate_(outputRate) { voices_.reserve(kMaxVoices); }

// A 24000 Hz clip on a 48000 Hz output at pitch 1 steps 0.5 source samples per frame.
double AudioMixer::StepFor(const AudioClip& clip, float pitch) const {
  return static_cast<double>(clip.sampleRate) / outputRate_ * std::clamp(pitch, 0.25f, 4.0f);
}

void AudioMixer::Play(std::shared_ptr<const AudioClip> clip, float gain, float pitch) {
  if (!clip || clip->samples.empty() || gain <= 0) return;
  Voice v{clip, 0, StepFor(*clip, pitch), gain};
  std::lock_guard lock(mutex_);
  if (static_cast<int>(voices_.size()) < kMaxVoices) {
    voices_.push_back(std::move(v));
    return;
  }
  // Time left in output frames: 1000 samples at step 2 last 500 frames, so a fast voice counts as
  // nearer its end.
  auto remaining = [](const Voice& a) { return (static_cast<double>(a.clip->samples.size()) - a.position) / a.step; };
  auto nearestEnd = std::min_element(voices_.begin(), voices_.end(),
                                     [&](const Voice& a, const Voice& b) { return remaining(a) < remaining(b); });
  *nearestEnd = std::move(v);
}

void AudioMixer::PlayMusic(std::shared_ptr<const AudioClip> clip, float gain) {
  // StopMusic locks the mutex itself, so this call must come before the lock below; a std::mutex
  // cannot be locked twice by one thread.
  if (!clip || clip->samples.empty()) return StopMusic();
  std::lock_guard lock(mutex_);
  // Clips are compared by pointer, so the same object keeps its position and level, even while
  // fading out after StopMusic.
  if (music_.clip != clip) {
    music_ = Voice{clip, 0, StepFor(*clip, 1), 1};
    musicLevel_ = 0;
  }
  musicTarget_ = std::max(gain, 0.0f);
}

void AudioMixer::StopMusic() {
  std::lock_guard lock(mutex_);
  musicTarget_ = 0;
}

bool AudioMixer::MusicPlaying() const {
  std::lock_guard lock(mutex_);
  return music_.clip && (musicTarget_ > 0 || musicLevel_ > 0);
}

int AudioMixer::ActiveVoices() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(voices_.size());
}

// Linear interpolation between the two nearest source samples.
float AudioMixer::Sample(const Voice& v) {
  const std::vector<float>& s = v.clip->samples;
  const auto i = static_cast<size_t>(v.position);
  const float frac = static_cast<float>(v.position - static_cast<double>(i));
  // The last sample blends towards silence, which avoids reading past the end.
  const float next = i + 1 < s.size() ? s[i + 1] : 0.0f;
  return s[i] + (next - s[i]) * frac;
}

void AudioMixer::MixMusic(float* stereo, int frames) {
  if (!music_.clip) return;
  const double length = static_cast<double>(music_.clip->samples.size());
  for (int f = 0; f < frames; ++f) {
    if (musicLevel_ < musicTarget_)
      musicLevel_ = std::min(musicTarget_, musicLevel_ + kMusicRampPerFrame);
    else if (musicLevel_ > musicTarget_)
      musicLevel_ = std::max(musicTarget_, musicLevel_ - kMusicRampPerFrame);
    const float s = Sample(music_) * musicLevel_;
    stereo[2 * f] += s;
    stereo[2 * f + 1] += s;
    music_.position += music_.step;
    // Subtracting the length, not resetting to zero, keeps the fraction of a sample across the
    // loop.
    if (music_.position >= length) music_.position -= length;
  }
  // The clip is released once the fade-out has reached silence.
  if (musicTarget_ <= 0 && musicLevel_ <= 0) music_ = Voice{};
}

void AudioMixer::Mix(float* stereo, int frames) {
  std::fill(stereo, stereo + 2 * frames, 0.0f);
  std::lock_guard lock(mutex_);
  MixMusic(stereo, frames);
  for (Voice& v : voices_) {
    const double length = static_cast<double>(v.clip->samples.size());
    for (int f = 0; f < frames && v.position < length; ++f) {
      const float s = Sample(v) * v.gain;
      stereo[2 * f] += s;
      stereo[2 * f + 1] += s;
      v.position += v.step;
    }
  }
  std::erase_if(voices_, [](const Voice& v) { return v.position >= static_cast<double>(v.clip->samples.size()); });
  for (int i = 0; i < 2 * frames; ++i) stereo[i] = std::clamp(stereo[i], -1.0f, 1.0f);
}

}  // namespace engine::platform
