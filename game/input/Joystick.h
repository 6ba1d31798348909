#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RectTransform.h"
#include "game/input/AxisOptions.h"

namespace game {

// An on-screen stick on a canvas. Pointer events on its own rect (the touch
// area) move the knob inside the ring and set the value: each axis in -1..1,
// the pair at most 1 long. The ring and knob are rects of the scene; the
// touch area is this object's RectTransform, which needs a raycast target
// (an Image, transparent if need be) for touches to reach it.
class Joystick : public engine::Component,
                 public engine::ui::IDragHandler,
                 public engine::ui::IPointerDownHandler,
                 public engine::ui::IPointerUpHandler {
 public:
  // Shared with the derived sticks, so their documents set the same fields.
  template <class T>
  static void Reflect(engine::FieldBuilder<T>& f);

  float Horizontal() const;
  float Vertical() const;
  glm::vec2 Direction() const { return {Horizontal(), Vertical()}; }

  // How far the knob travels, in halves of the ring's size. Kept positive.
  float HandleRange() const { return handleRange; }
  void SetHandleRange(float value);
  // Value lengths up to and including this read as zero. Kept positive.
  float DeadZone() const { return deadZone; }
  void SetDeadZone(float value);
  AxisOptions GetAxisOptions() const { return axisOptions; }
  void SetAxisOptions(AxisOptions value) { axisOptions = value; }
  // Snapping turns an axis into -1, 0 or 1.
  bool SnapX() const { return snapX; }
  void SetSnapX(bool value) { snapX = value; }
  bool SnapY() const { return snapY; }
  void SetSnapY(bool value) { snapY = value; }

  // Follows the finger: every move, and once when it goes down.
  void OnDrag(engine::ui::PointerEventData& eventData) override;
  // Finds the touch area and the canvas and centres the knob in the ring.
  void Start() override;
  void OnPointerDown(engine::ui::PointerEventData& eventData) override;
  void OnPointerUp(engine::ui::PointerEventData& eventData) override;

 protected:
  // Applies the dead zone and keeps the value inside the unit circle.
  virtual void HandleInput(float magnitude, glm::vec2 normalised, glm::vec2 radius, const engine::ui::Camera* cam);
  // The anchored position, for the ring, that puts its pivot under the
  // screen point; (0, 0) when the point cannot be brought into the touch area.
  glm::vec2 ScreenPointToAnchoredPosition(glm::vec2 screenPosition) const;

 private:
  void FormatInput();
  float SnapFloat(float value, AxisOptions snapAxis) const;

  float handleRange = 1;
  float deadZone = 0;
  AxisOptions axisOptions = AxisOptions::Both;
  bool snapX = false;
  bool snapY = false;

 protected:
  // The ring.
  engine::Handle<engine::ui::RectTransform> background;

 private:
  // The knob, inside the ring.
  engine::Handle<engine::ui::RectTransform> handle;
  engine::Handle<engine::ui::RectTransform> baseRect;
  engine::Handle<engine::ui::Canvas> canvas;
  const engine::ui::Camera* cam = nullptr;
  glm::vec2 input{0};
};

template <class T>
void Joystick::Reflect(engine::FieldBuilder<T>& f) {
  f.Field("handleRange", &Joystick::handleRange)
      .Field("deadZone", &Joystick::deadZone)
      .Field("axisOptions", &Joystick::axisOptions)
      .Field("snapX", &Joystick::snapX)
      .Field("snapY", &Joystick::snapY)
      .Field("background", &Joystick::background)
      .Field("handle", &Joystick::handle);
}

}  // namespace game
