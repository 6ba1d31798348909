#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "engine/platform/AudioClip.h"

namespace engine::platform {

// Mixes sound effects and one looping music track into interleaved stereo
// floats. The main thread starts sounds; the audio device's thread calls Mix.
// Both sides take one short lock, so neither waits for more than a buffer's
// worth of mixing.
class AudioMixer {
 public:
  // At most this many effects sound at once; a new one beyond it replaces
  // the one closest to its end.
  static constexpr int kMaxVoices = 24;

  explicit AudioMixer(int outputRate);

  // gain: 0..1 and above; pitch: playback speed, 1 as recorded (0.25..4).
  void Play(std::shared_ptr<const AudioClip> clip, float gain, float pitch);
  // Starts the clip as an endless loop, replacing any music playing. It fades
  // in and out over a few hundredths of a second so it never clicks.
  void PlayMusic(std::shared_ptr<const AudioClip> clip, float gain);
  void StopMusic();
  bool MusicPlaying() const;
  int ActiveVoices() const;

  // Writes frames stereo frames (2 * frames floats), replacing what is there.
  void Mix(float* stereo, int frames);

 private:
  struct Voice {
    std::shared_ptr<const AudioClip> clip;
    double position = 0;  // in source samples
    double step = 1;      // source samples per output frame
    float gain = 1;
  };
  static float Sample(const Voice& v);
  double StepFor(const AudioClip& clip, float pitch) const;
  void MixMusic(float* stereo, int frames);

  const int outputRate_;
  mutable std::mutex mutex_;
  std::vector<Voice> voices_;
  Voice music_;
  float musicTarget_ = 0;
  float musicLevel_ = 0;
};

}  // namespace engine::platform
