/*
 * Adds showing and hiding to the base stick and tells listeners when a touch starts and ends. The
 * notification is static, so every floating stick raises the same one.
 */
#include "game/input/FloatingJoystick.h"

#include "engine/core/GameObject.h"

namespace game {

engine::Notification<bool> FloatingJoystick::IsDragging;

namespace {
void Show(engine::ui::RectTransform* ring, bool visible) {
  if (ring) ring->gameObject().SetActive(visible);
}
}  // namespace

void FloatingJoystick::Start() {
  Joystick::Start();
  Show(background.Get(), false);
}

void FloatingJoystick::OnPointerDown(engine::ui::PointerEventData& eventData) {
  IsDragging.Invoke(true);
  // Moved before the base handler runs, since that measures the finger from the ring's position.
  if (engine::ui::RectTransform* ring = background.Get())
    ring->SetAnchoredPosition(ScreenPointToAnchoredPosition(eventData.position));
  Show(background.Get(), true);
  Joystick::OnPointerDown(eventData);
}

void FloatingJoystick::OnPointerUp(engine::ui::PointerEventData& eventData) {
  IsDragging.Invoke(false);
  Show(background.Get(), false);
  Joystick::OnPointerUp(eventData);
}

}  // namespace game
