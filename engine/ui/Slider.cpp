/*
 * Keeps a value within its bounds and shows it through the horizontal anchors of two rects. Awake
 * and the setters for the value and its bounds all end in SetValue, which clamps first and then
 * calls UpdateVisuals, so the anchors are worked out from a clamped value. Swapping a rect leaves
 * the value alone and only places the new rect.
 */
#include "engine/ui/Slider.h"

#include <algorithm>

namespace engine::ui {

void Slider::Reflect(FieldBuilder<Slider>& f) {
  f.Field("value", &Slider::value_)
      .Field("minValue", &Slider::minValue_)
      .Field("maxValue", &Slider::maxValue_)
      .Field("fillRect", &Slider::fillRect_)
      .Field("handleRect", &Slider::handleRect_);
}

void Slider::Awake() { SetValue(value_); }

// A range given upside down keeps the value at its minimum.
void Slider::SetValue(float value) {
  // The order of min and max matters: with minimum 5 and maximum 2, a value of 3 becomes 2 and
  // then 5. std::clamp is undefined for such a range.
  value_ = std::max(minValue_, std::min(value, maxValue_));
  UpdateVisuals();
}

void Slider::SetMinValue(float minValue) {
  minValue_ = minValue;
  SetValue(value_);
}

void Slider::SetMaxValue(float maxValue) {
  maxValue_ = maxValue;
  SetValue(value_);
}

float Slider::NormalizedValue() const {
  float range = maxValue_ - minValue_;
  return range > 0 ? (value_ - minValue_) / range : 0;
}

void Slider::SetNormalizedValue(float fraction) {
  // For a range of 10 to 20, a fraction of 0.25 gives 12.5.
  SetValue(minValue_ + (maxValue_ - minValue_) * std::clamp(fraction, 0.0f, 1.0f));
}

void Slider::SetFillRect(Handle<RectTransform> fill) {
  fillRect_ = fill;
  UpdateVisuals();
}

void Slider::SetHandleRect(Handle<RectTransform> handle) {
  handleRect_ = handle;
  UpdateVisuals();
}

void Slider::UpdateVisuals() {
  float t = NormalizedValue();
  if (RectTransform* fill = fillRect_.Get()) {
    // Only x moves; the y anchors are read back so the rect keeps its vertical layout.
    fill->SetAnchorMin({0, fill->AnchorMin().y});
    fill->SetAnchorMax({t, fill->AnchorMax().y});
  }
  if (RectTransform* knob = handleRect_.Get()) {
    knob->SetAnchorMin({t, knob->AnchorMin().y});
    knob->SetAnchorMax({t, knob->AnchorMax().y});
  }
}

}  // namespace engine::ui
