#pragma once

#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "game/flow/SoundCue.h"

namespace game {

// Plays the game's cues through the installed sound output and pulses the
// installed vibration, as the player's switches allow, and keeps the music
// loop running while music is on. A scene singleton; everything works (and
// stays silent) when the scene has none or no output is installed.
//
// Game code anywhere calls the static Play, for example the rescue mode:
//   GameAudio::Play(SoundCue::Blast);
class GameAudio : public engine::Component {
 public:
  static GameAudio* Instance;

  // Pickup ticks closer together than this (real seconds) are dropped, so a
  // machine swallowing thousands of leaves a second ticks at a steady pace.
  float pickupTickInterval = 0.07f;
  // Vibration on pickups is sparser still.
  float pickupPulseInterval = 0.25f;
  // Tick pitch at an empty box and at a full one.
  float pickupPitchMin = 1.0f;
  float pickupPitchMax = 1.6f;
  float effectsGain = 0.8f;
  float musicGain = 0.22f;
  std::string musicTrack = "music_loop";

  static void Reflect(engine::FieldBuilder<GameAudio>& f);

  void Awake() override;
  void OnDestroy() override;
  void Update() override;

  // One cue, once. Pickups go through PickupTick instead.
  static void Play(SoundCue cue);
  // A pickup at boxFill (0 empty .. 1 full); dropped inside the rate limit.
  static void PickupTick(float boxFill);

  // The sound file of a cue, without its extension ("gate_open").
  static const char* ClipName(SoundCue cue);

 private:
  void PlayCue(SoundCue cue, float pitch);
  void Pulse(SoundCue cue);
  void Tick(float boxFill);
  void FollowMusicSwitch();

  double clock_ = 0;  // real seconds since this component woke
  double lastTick_ = -1e9;
  double lastPulse_ = -1e9;
  bool musicOn_ = false;
};

}  // namespace game
