#pragma once

#include "engine/core/Fields.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

// A horizontal bar showing a value between minValue and maxValue, filled from
// the left. The optional fill rect spans the filled part (its horizontal
// anchors run from 0 to the normalised value); the optional handle rect sits
// at the value (both its horizontal anchors at the normalised value).
class Slider : public Component {
 public:
  static void Reflect(FieldBuilder<Slider>& f);

  // Clamps a value read from a document and places the fill and handle.
  void Awake() override;

  float Value() const { return value_; }
  // Clamped to [MinValue(), MaxValue()].
  void SetValue(float value);
  float MinValue() const { return minValue_; }
  float MaxValue() const { return maxValue_; }
  // Both re-clamp the value.
  void SetMinValue(float minValue);
  void SetMaxValue(float maxValue);
  // The value as a fraction of the range, 0..1 (0 for an empty range).
  float NormalizedValue() const;
  void SetNormalizedValue(float fraction);

  // The rects that show the value; either may be none.
  void SetFillRect(Handle<RectTransform> fill);
  void SetHandleRect(Handle<RectTransform> handle);

 private:
  void UpdateVisuals();

  float value_ = 0;
  float minValue_ = 0;
  float maxValue_ = 1;
  Handle<RectTransform> fillRect_;
  Handle<RectTransform> handleRect_;
};

}  // namespace engine::ui
