/*
 * Turns finger positions into a stick value and moves the knob to match. Start finds the touch
 * area and canvas that the later steps depend on, so a derived Start has to call it. Each drag
 * recomputes input from nothing: the finger's offset in ring radii, reduced to the enabled axes,
 * then passed through the dead zone and the unit circle. Snapping happens only when an axis is
 * read, so the knob keeps following the unsnapped input.
 */
#include "game/input/Joystick.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransformUtility.h"

namespace game {

using engine::ui::PointerEventData;
using engine::ui::RectTransform;
namespace RectTransformUtility = engine::ui::RectTransformUtility;

namespace {

// Very short vectors give zero, which avoids dividing by a length of zero.
glm::vec2 NormalizedOrZero(glm::vec2 v) {
  float length = glm::length(v);
  return length > 1e-5f ? v / length : glm::vec2(0);
}

// Unsigned, in degrees (0..180); 0 when either vector is zero.
double AngleDegrees(glm::vec2 a, glm::vec2 b) {
  double lengths = std::sqrt(double{glm::dot(a, a)} * double{glm::dot(b, b)});
  if (lengths < 1e-15) return 0;
  // Rounding can push the quotient just past 1, where acos would return NaN, hence the clamp.
  double cosine = std::fmax(-1.0, std::fmin(1.0, double{glm::dot(a, b)} / lengths));
  return std::acos(cosine) * 180.0 / 3.14159265358979323846;
}

float Sign(float value) { return value > 0 ? 1.0f : -1.0f; }

}  // namespace

float Joystick::Horizontal() const { return snapX ? SnapFloat(input.x, AxisOptions::Horizontal) : input.x; }
float Joystick::Vertical() const { return snapY ? SnapFloat(input.y, AxisOptions::Vertical) : input.y; }

void Joystick::SetHandleRange(float value) { handleRange = std::abs(value); }
void Joystick::SetDeadZone(float value) { deadZone = std::abs(value); }

void Joystick::Start() {
  // Values from the scene are written straight to the fields, so passing them through the setters
  // here drops any minus sign.
  SetHandleRange(handleRange);
  SetDeadZone(deadZone);
  baseRect = GetComponent<RectTransform>();
  canvas = gameObject().GetComponentInParent<engine::ui::Canvas>();
  if (!canvas) engine::Log::Error("The Joystick is not placed inside a canvas");

  const glm::vec2 center(0.5f, 0.5f);
  if (RectTransform* ring = background.Get()) ring->SetPivot(center);
  if (RectTransform* knob = handle.Get()) {
    // With anchors and pivot at the ring's centre, the knob's anchored position is its offset from
    // that centre, which is how OnDrag sets it.
    knob->SetAnchorMin(center);
    knob->SetAnchorMax(center);
    knob->SetPivot(center);
    knob->SetAnchoredPosition({0, 0});
  }
  cam = canvas ? canvas->WorldCamera() : nullptr;
}

void Joystick::OnPointerDown(PointerEventData& eventData) { OnDrag(eventData); }

// Without a canvas the stick has no scale to measure the finger by: it stays
// at rest (the set-up has said why).
void Joystick::OnDrag(PointerEventData& eventData) {
  engine::ui::Canvas* onCanvas = canvas.Get();
  RectTransform* ring = background.Get();
  if (!onCanvas || !ring) return;
  cam = onCanvas->WorldCamera();
  // WorldPosition gives the ring's pivot, which Start has put at its centre.
  glm::vec2 position = RectTransformUtility::WorldToScreenPoint(cam, ring->WorldPosition());
  glm::vec2 radius = ring->Rect().size / 2.0f;
  // The radius is in canvas units and the finger in pixels, so the scale factor converts. For a
  // ring 200 wide at scale 2, a finger 100 pixels to the right gives 100 / (100 * 2) = 0.5, and
  // the knob moves 50 units at handle range 1.
  input = (eventData.position - position) / (radius * onCanvas->ScaleFactor());
  // Filtered before the length is taken, so movement along a disabled axis neither passes the dead
  // zone nor shortens the other axis.
  FormatInput();
  HandleInput(glm::length(input), NormalizedOrZero(input), radius, cam);
  if (RectTransform* knob = handle.Get()) knob->SetAnchoredPosition(input * radius * handleRange);
}

void Joystick::OnPointerUp(PointerEventData& /*eventData*/) {
  input = glm::vec2(0);
  if (RectTransform* knob = handle.Get()) knob->SetAnchoredPosition({0, 0});
}

void Joystick::HandleInput(float magnitude, glm::vec2 normalised, glm::vec2 /*radius*/,
                           const engine::ui::Camera* /*cam*/) {
  // Lengths past the dead zone are not rescaled: with a dead zone of 0.2, 0.2 reads as zero but
  // 0.21 stays 0.21. An input of (3, 4), 5 long, becomes (0.6, 0.8).
  if (magnitude > deadZone) {
    if (magnitude > 1) input = normalised;
  } else {
    input = glm::vec2(0);
  }
}

void Joystick::FormatInput() {
  if (axisOptions == AxisOptions::Horizontal) {
    input = {input.x, 0};
  } else if (axisOptions == AxisOptions::Vertical) {
    input = {0, input.y};
  }
}

// With both axes the direction decides: within 22.5 degrees of straight up or
// down there is no horizontal part, within 22.5 degrees of level no vertical
// one; the borders themselves snap to full.
float Joystick::SnapFloat(float value, AxisOptions snapAxis) const {
  // Sign returns -1 for zero, so an axis at rest has to leave here.
  if (value == 0) return value;
  if (axisOptions != AxisOptions::Both) return Sign(value);
  // Measured from straight up: (1, 1) is at 45 degrees and snaps both axes to 1, while (0.3, 0.9)
  // is at about 18 degrees and loses its horizontal part.
  double angle = AngleDegrees(input, {0, 1});
  if (snapAxis == AxisOptions::Horizontal) return angle < 22.5 || angle > 157.5 ? 0.0f : Sign(value);
  if (snapAxis == AxisOptions::Vertical) return angle > 67.5 && angle < 112.5 ? 0.0f : Sign(value);
  return value;
}

glm::vec2 Joystick::ScreenPointToAnchoredPosition(glm::vec2 screenPosition) const {
  const RectTransform* area = baseRect.Get();
  const RectTransform* ring = background.Get();
  glm::vec2 localPoint(0);
  if (!area || !ring || !RectTransformUtility::ScreenPointToLocalPointInRectangle(*area, screenPosition, cam, localPoint))
    return {0, 0};
  glm::vec2 size = area->Rect().size;
  // Shifts the origin from the area's pivot to the ring's anchor. In an area 400 wide with pivot
  // 0.5 and the ring anchored at 0, a local x of 50 becomes 50 - 0 + 200 = 250.
  return localPoint - ring->AnchorMax() * size + area->Pivot() * size;
}

}  // namespace game
