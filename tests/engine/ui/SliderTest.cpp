/*
 * Takes one slider through several ranges and checks that its value, fill and handle agree.
 */
#include "engine/ui/Slider.h"

#include "tests/engine/ui/UiFixture.h"

namespace engine::ui {
namespace {

using SliderTest = UiFixture;

TEST_F(SliderTest, TheValueStaysInItsRangeAndTheFillAndHandleFollowIt) {
  Canvas& canvas = MakeCanvas();
  RectTransform& bar = MakeRect("LoadingBar", canvas, {0, 0}, {800, 40});
  // With a zero size delta the fill is exactly as wide as the span of its anchors.
  RectTransform& fill = MakeRect("Fill", bar, {0, 0}, {0, 0});
  fill.SetAnchorMin({0, 0});
  fill.SetAnchorMax({1, 1});
  RectTransform& knob = MakeRect("Handle", bar, {0, 0}, {20, 40});
  auto* slider = bar.gameObject().AddComponent<Slider>();
  slider->SetFillRect(fill);
  slider->SetHandleRect(knob);

  struct Case {
    float minValue, maxValue, set;
    float value, normalized;
  };
  // 12.5 in 10..20 is a quarter of the way: a fill 200 wide and the handle at 340. The range 5..5
  // has no width to divide by, so it counts as 0.
  const Case cases[] = {
      {0, 1, 0.5f, 0.5f, 0.5f}, {0, 1, 1.5f, 1, 1},    {0, 1, -0.2f, 0, 0},
      {10, 20, 12.5f, 12.5f, 0.25f}, {10, 20, 0, 10, 0}, {5, 5, 7, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.set << " in " << c.minValue << ".." << c.maxValue);
    slider->SetMinValue(c.minValue);
    slider->SetMaxValue(c.maxValue);
    slider->SetValue(c.set);
    EXPECT_FLOAT_EQ(slider->Value(), c.value);
    EXPECT_FLOAT_EQ(slider->NormalizedValue(), c.normalized);
    EXPECT_FLOAT_EQ(fill.Rect().Width(), 800 * c.normalized) << "the fill spans the filled part";
    EXPECT_FLOAT_EQ(fill.Rect().Height(), 40);
    // The bar is 800 wide around x = 540, so its left edge is at 140.
    EXPECT_FLOAT_EQ(knob.WorldPosition().x, 140 + 800 * c.normalized) << "the handle sits at the value";
  }
}

}  // namespace
}  // namespace engine::ui
