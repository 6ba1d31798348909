#pragma once

#include <string>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/ui/PointerHandlers.h"

namespace engine::ui {
class Image;
class RectTransform;
}  // namespace engine::ui

namespace game {

// An on/off switch of the settings panel: a track (the Image on this object)
// with a knob that sits right when on. A click flips the named setting
// ("sound", "music" or "vibration") and saves it at once.
class SettingsSwitch : public engine::Component, public engine::ui::IPointerClickHandler {
 public:
  std::string setting;
  engine::Handle<engine::ui::RectTransform> knob;
  // The knob's anchored x when off and when on.
  float knobOffX = -40;
  float knobOnX = 40;
  engine::Color onColor{0.3f, 0.76f, 0.42f, 1};
  engine::Color offColor{0.45f, 0.5f, 0.56f, 1};

  static void Reflect(engine::FieldBuilder<SettingsSwitch>& f);

  void Awake() override;
  void OnEnable() override;
  void OnPointerClick(engine::ui::PointerEventData& eventData) override;

  void Toggle();
  bool IsOn() const;

 private:
  void Refresh();
};

// Plays the click cue when its button is clicked; sits beside the Button.
class ButtonClickSound : public engine::Component, public engine::ui::IPointerClickHandler {
 public:
  void OnPointerClick(engine::ui::PointerEventData& eventData) override;
};

}  // namespace game
