/*
 * Draws a settings switch from the stored setting and plays the click cue for buttons. The switch
 * keeps no on/off state of its own: a click writes the opposite value through GameSettings, then
 * reads it back to colour the track and place the knob. Enabling the object redraws it too, which
 * picks up changes made while it was hidden.
 */
#include "game/flow/SettingsSwitch.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/GameAudio.h"
#include "game/flow/GameSettings.h"

namespace game {

void SettingsSwitch::Reflect(engine::FieldBuilder<SettingsSwitch>& f) {
  f.Field("setting", &SettingsSwitch::setting)
      .Field("knob", &SettingsSwitch::knob)
      .Field("knobOffX", &SettingsSwitch::knobOffX)
      .Field("knobOnX", &SettingsSwitch::knobOnX)
      .Field("onColor", &SettingsSwitch::onColor)
      .Field("offColor", &SettingsSwitch::offColor);
}

void SettingsSwitch::Awake() {
  if (!GameSettings::Get(setting))
    engine::Log::Error("SettingsSwitch on '" + gameObject().Name() + "': unknown setting '" + setting +
                       "' (sound, music or vibration)");
}

void SettingsSwitch::OnEnable() { Refresh(); }

// An unknown setting reads as off.
bool SettingsSwitch::IsOn() const { return GameSettings::Get(setting).value_or(false); }

void SettingsSwitch::OnPointerClick(engine::ui::PointerEventData& /*eventData*/) { Toggle(); }

void SettingsSwitch::Toggle() {
  // A refused write stops here, with neither cue nor redraw.
  if (!GameSettings::Set(setting, !IsOn())) return;
  GameAudio::Play(SoundCue::ButtonClick);
  Refresh();
}

void SettingsSwitch::Refresh() {
  const bool on = IsOn();
  if (auto* track = GetComponent<engine::ui::Image>()) track->SetColor(on ? onColor : offColor);
  // Moves the knob sideways only; its y stays as the scene set it.
  if (auto* k = knob.Get()) k->SetAnchoredPosition({on ? knobOnX : knobOffX, k->AnchoredPosition().y});
}

void ButtonClickSound::OnPointerClick(engine::ui::PointerEventData& /*eventData*/) {
  GameAudio::Play(SoundCue::ButtonClick);
}

}  // namespace game
