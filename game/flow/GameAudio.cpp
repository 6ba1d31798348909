/*
 * Turns a cue into a sound and a vibration pulse, and polls the music switch. Static calls reach
 * the live component through Instance, then PlayCue reads the current settings and hands the cue
 * to the outputs, with Pulse deciding on vibration. Update advances clock_, which both pickup rate
 * limits measure against, and starts or stops the music when the setting differs from musicOn_.
 */
#include "game/flow/GameAudio.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Haptics.h"
#include "game/flow/GameSettings.h"

namespace game {

GameAudio* GameAudio::Instance = nullptr;

namespace {

struct CueInfo {
  const char* clip;
  float gain;
  float pulseStrength;  // 0: no vibration
  int pulseMs;
};

// Info indexes this table by the cue's numeric value, so the rows must keep the order of SoundCue.
constexpr std::array<CueInfo, kSoundCueCount> kCues = {{
    {"pickup_tick", 0.35f, 0.15f, 8},
    {"gate_open", 0.8f, 0.6f, 40},
    {"level_complete", 0.9f, 0.8f, 120},
    {"button_click", 0.6f, 0.3f, 10},
    {"bomb_throw", 0.7f, 0.3f, 20},
    {"blast", 1.0f, 1.0f, 120},
    {"ally_turned_red", 0.7f, 0.5f, 50},
    {"level_failed", 0.8f, 0.9f, 200},
}};

const CueInfo& Info(SoundCue cue) { return kCues[static_cast<size_t>(cue)]; }

}  // namespace

void GameAudio::Reflect(engine::FieldBuilder<GameAudio>& f) {
  f.Field("pickupTickInterval", &GameAudio::pickupTickInterval)
      .Field("pickupPulseInterval", &GameAudio::pickupPulseInterval)
      .Field("pickupPitchMin", &GameAudio::pickupPitchMin)
      .Field("pickupPitchMax", &GameAudio::pickupPitchMax)
      .Field("effectsGain", &GameAudio::effectsGain)
      .Field("musicGain", &GameAudio::musicGain)
      .Field("musicTrack", &GameAudio::musicTrack);
}

const char* GameAudio::ClipName(SoundCue cue) { return Info(cue).clip; }

void GameAudio::Awake() {
  Instance = this;
  GameSettings::Load();
}

void GameAudio::OnDestroy() {
  // A newer component may already have taken Instance in its Awake; that one must stay.
  if (Instance == this) Instance = nullptr;
  if (musicOn_)
    if (auto* out = engine::platform::Audio::Output()) out->StopMusic();
}

void GameAudio::Update() {
  // Unscaled time keeps the rate limits running while the game is paused at time scale 0.
  clock_ += engine::Time::UnscaledDeltaTime();
  FollowMusicSwitch();
}

void GameAudio::FollowMusicSwitch() {
  const bool want = GameSettings::Current().music;
  if (want == musicOn_) return;
  engine::platform::AudioOutput* out = engine::platform::Audio::Output();
  // musicOn_ stays unchanged without an output, so the next frame tries again.
  if (!out) return;
  musicOn_ = want;
  if (want)
    out->PlayMusic(musicTrack, musicGain);
  else
    out->StopMusic();
}

void GameAudio::Play(SoundCue cue) {
  if (Instance && cue != SoundCue::PickupTick) Instance->PlayCue(cue, 1.0f);
}

void GameAudio::PickupTick(float boxFill) {
  if (Instance) Instance->Tick(boxFill);
}

void GameAudio::Tick(float boxFill) {
  if (clock_ - lastTick_ < pickupTickInterval) return;
  lastTick_ = clock_;
  // With the default pitches, a half-full box gives 1.0 + 0.6 * 0.5 = 1.3.
  const float pitch = pickupPitchMin + (pickupPitchMax - pickupPitchMin) * std::clamp(boxFill, 0.0f, 1.0f);
  PlayCue(SoundCue::PickupTick, pitch);
}

void GameAudio::PlayCue(SoundCue cue, float pitch) {
  const GameSettingsValues& settings = GameSettings::Current();
  if (settings.sound)
    if (auto* out = engine::platform::Audio::Output())
      out->PlaySound(Info(cue).clip, Info(cue).gain * effectsGain, pitch);
  if (settings.vibration) Pulse(cue);
}

void GameAudio::Pulse(SoundCue cue) {
  engine::platform::HapticsOutput* haptics = engine::platform::Haptics::Output();
  if (!haptics || Info(cue).pulseStrength <= 0) return;
  if (cue == SoundCue::PickupTick) {
    // Only ticks that passed the sound limit get here, so with ticks 0.07 s apart and the default
    // 0.25 s interval, every fourth one pulses.
    if (clock_ - lastPulse_ < pickupPulseInterval) return;
    lastPulse_ = clock_;
  }
  haptics->Pulse(Info(cue).pulseStrength, Info(cue).pulseMs);
}

}  // namespace game
