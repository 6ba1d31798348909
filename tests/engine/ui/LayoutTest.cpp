/*
 * Checks where rects land on screen by building small canvases, changing the screen, anchors or
 * parents, and comparing the outcome with numbers worked out by hand. The fixture starts each test
 * on a 1080 x 1920 screen, where one canvas unit is one pixel, so a test that needs another scale
 * sets the screen size itself. The tests about changes read some values through the rect right
 * after the change and others from the bare transform once a frame or a canvas refresh has run.
 */
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/MathUtil.h"
#include "engine/ui/RectTransformUtility.h"
#include "tests/engine/ui/UiFixture.h"

namespace engine::ui {
namespace {

using LayoutTest = UiFixture;

// The tolerance is absolute, a thousandth of a pixel or canvas unit. Both axes are checked even if
// the first fails, and the label tells apart the several calls in one test.
void ExpectVec(glm::vec2 actual, glm::vec2 expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

TEST_F(LayoutTest, CanvasScalesWithTheScreenBlendingWidthAndHeightInLogSpace) {
  struct Case {
    int width, height;
    float match;
    float scale;
  };
  // The ratios to 1080 x 1920 are blended as logarithms. For 1080 x 1080 they are 1 and 0.5625,
  // and halfway gives sqrt(1 * 0.5625) = 0.75, where a plain average would give 0.78125.
  const Case cases[] = {
      {1080, 1920, 0.5f, 1.0f},     {540, 960, 0.5f, 0.5f}, {1080, 1080, 0.0f, 1.0f},
      {1080, 1080, 1.0f, 0.5625f},  {1080, 1080, 0.5f, 0.75f},
      {2160, 1920, 0.5f, std::sqrt(2.0f)},
  };
  Canvas& canvas = MakeCanvas();
  auto* rect = canvas.GetComponent<RectTransform>();
  ASSERT_NE(rect, nullptr) << "a canvas brings its own RectTransform";
  // One canvas serves all cases and no frame runs in between, so the readings must already reflect
  // the new size and match.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " match " << c.match);
    Screen::SetSize(c.width, c.height);
    canvas.SetMatchWidthOrHeight(c.match);
    glm::vec2 screen(c.width, c.height);
    EXPECT_NEAR(canvas.ScaleFactor(), c.scale, 1e-5f);
    ExpectVec(rect->Rect().size, screen / c.scale, "canvas size in canvas units");
    ExpectVec(glm::vec2(rect->WorldPosition()), screen * 0.5f, "canvas pivot at the screen centre");
    EXPECT_NEAR(canvas.transform().LossyScale().x, c.scale, 1e-5f);
  }
}

// A rect's size is the parent's size times the anchor span, plus sizeDelta. The stretched case
// gives 400 - 20 by 300 - 20, and its centred pivot puts the local minimum at (-190, -140). The
// bottom strip spans no height, so its 40 comes from sizeDelta alone, and its pivot sits 8 above
// the parent's lower edge: -150 + 8 = -142.
TEST_F(LayoutTest, AnchorsPivotAndSizePlaceARectInItsParent) {
  struct Case {
    const char* name;
    glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect rect;            // local, relative to the pivot
    glm::vec2 position;   // pivot in the parent's space
    glm::vec2 screenMin;  // bottom-left corner on screen
  };
  // The parent is 400 x 300 with its pivot at the screen centre (540, 960).
  const Case cases[] = {
      {"centred", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {10, 20}, {100, 50}, {{-50, -25}, {100, 50}}, {10, 20}, {500, 955}},
      {"stretched with margins", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-20, -20}, {{-190, -140}, {380, 280}}, {0, 0},
       {350, 820}},
      {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {5, 5}, {10, 10}, {{0, 0}, {10, 10}}, {-195, -145}, {345, 815}},
      {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {20, 20}, {{-20, -20}, {20, 20}}, {190, 140}, {710, 1080}},
      {"bottom strip", {0, 0}, {1, 0}, {.5f, 0}, {0, 8}, {0, 40}, {{-200, 0}, {400, 40}}, {0, -142}, {340, 818}},
      {"pivot at the top-left", {.5f, .5f}, {.5f, .5f}, {0, 1}, {0, 0}, {60, 30}, {{0, -30}, {60, 30}}, {0, 0},
       {540, 930}},
  };
  Canvas& canvas = MakeCanvas();
  RectTransform& parent = MakeRect("Parent", canvas, {0, 0}, {400, 300});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RectTransform& rect = MakeRect(c.name, parent, {0, 0}, {0, 0});
    rect.SetAnchorMin(c.anchorMin);
    rect.SetAnchorMax(c.anchorMax);
    rect.SetPivot(c.pivot);
    rect.SetAnchoredPosition(c.anchoredPosition);
    rect.SetSizeDelta(c.sizeDelta);
    ExpectVec(rect.Rect().min, c.rect.min, "rect min");
    ExpectVec(rect.Rect().size, c.rect.size, "rect size");
    ExpectVec(glm::vec2(rect.transform().LocalPosition()), c.position, "local position");
    // The screen corner is the parent's centre plus the local position plus the rect's minimum.
    // For the bottom strip that is 540 + 0 - 200 = 340 and 960 - 142 + 0 = 818.
    ExpectVec(rect.WorldRect().min, c.screenMin, "screen rect min");
    // The local size can stand for the screen size only because the canvas scale is 1 here.
    ExpectVec(rect.WorldRect().size, c.rect.size, "screen rect size");
  }
}

TEST_F(LayoutTest, LayoutFollowsScreenAndParentChangesAndTransformsKeepInStep) {
  Canvas& canvas = MakeCanvas();
  RectTransform& marker = MakeRect("Marker", canvas, {100, 200}, {10, 10});
  // With anchors and pivot all at the bottom-left, the anchored position counts from the canvas
  // corner, which makes the expected world position simply (100, 200).
  marker.SetAnchorMin({0, 0});
  marker.SetAnchorMax({0, 0});
  marker.SetPivot({0, 0});
  RectTransform& frame = MakeRect("Frame", canvas, {0, 0}, {0, 0});
  frame.SetAnchorMin({0, 0});
  frame.SetAnchorMax({1, 1});
  RectTransform& inner = MakeRect("Inner", frame, {0, 0}, {-100, -100});
  inner.SetAnchorMin({0, 0});
  inner.SetAnchorMax({1, 1});
  ExpectVec(glm::vec2(marker.WorldPosition()), {100, 200}, "at scale 1 canvas units are pixels");
  ExpectVec(inner.Rect().size, {980, 1820}, "inner");

  // A square screen: scale 0.75, the canvas becomes 1440 x 1440 units.
  Screen::SetSize(1080, 1080);
  ExpectVec(glm::vec2(marker.WorldPosition()), {75, 150}, "world positions are screen pixels");
  // Inner fills its frame less 100 units each way, and the frame fills the canvas: 1440 - 100 =
  // 1340. No frame has run since the resize.
  ExpectVec(inner.Rect().size, {1340, 1340}, "stretched rects follow the canvas");

  frame.SetSizeDelta({-200, 0});
  Frame();
  // Read straight from the transform: the frame refreshed it.
  glm::vec3 innerPivot = inner.transform().Position();
  ExpectVec(glm::vec2(innerPivot), {540, 540}, "inner pivot stays centred");
  // Narrowing the frame by 200 reaches the nested rect: 1440 - 200 - 100 = 1140 units wide, while
  // the height stays 1340. Scale 0.75 turns both into pixels.
  ExpectVec(inner.WorldRect().size, glm::vec2(1140, 1340) * 0.75f, "inner on screen");
}

TEST_F(LayoutTest, RefreshingACanvasBringsEveryTransformBelowItAlong) {
  Canvas& canvas = MakeCanvas();
  RectTransform& left = MakeRect("Left", canvas, {-300, 0}, {400, 300});
  RectTransform& right = MakeRect("Right", canvas, {300, 0}, {200, 100});
  RectTransform& item = MakeRect("Item", left, {5, 5}, {10, 10});
  item.SetAnchorMin({0, 0});
  item.SetAnchorMax({0, 0});
  // Below a plain object the anchors span nothing, whatever rect is higher up.
  GameObject& plain = scene().CreateObject("Plain", &right.transform());
  RectTransform& loose = *scene().CreateObject("Loose", &plain.transform()).AddComponent<RectTransform>();
  loose.SetAnchoredPosition({7, 8});
  loose.SetAnchorMin({0, 0});
  loose.SetAnchorMax({0, 0});

  // Re-parenting is no rect setter: only the refresh sees it.
  item.transform().SetParent(&right.transform(), false);
  Screen::SetSize(540, 960);  // scale 0.5
  canvas.RefreshLayout();
  // Read straight from the transforms, as drawing does after a refresh.
  ExpectVec(glm::vec2(item.transform().LocalPosition()), {-95, -45}, "item at the new parent's bottom-left corner");
  // Right's pivot is 300 units from the centre and the item is at (-95, -45) from it, giving (205,
  // -45) units, halved by the scale and added to the screen centre (270, 480).
  ExpectVec(glm::vec2(item.transform().Position()), glm::vec2(270, 480) + 0.5f * glm::vec2(205, -45), "item on screen");
  ExpectVec(glm::vec2(loose.transform().LocalPosition()), {7, 8}, "a rect below a plain object");
}

TEST_F(LayoutTest, ScreenPointsConvertIntoARectsLocalSpace) {
  Screen::SetSize(540, 960);  // scale 0.5: a pixel is two canvas units
  Canvas& canvas = MakeCanvas();
  RectTransform& panel = MakeRect("Panel", canvas, {0, 0}, {400, 400});
  glm::vec2 local(0);
  ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(panel, {300, 500}, nullptr, local));
  // The point is (30, 20) pixels from the panel's centre at (270, 480), and dividing by the scale
  // of 0.5 gives (60, 40).
  ExpectVec(local, {60, 40}, "local point");
  EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(panel, {300, 500}, nullptr));
  // The panel's 400 units cover 200 pixels, so it reaches from x = 170 to 370, and 480 lies
  // outside.
  EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(panel, {480, 500}, nullptr));
  ExpectVec(RectTransformUtility::WorldToScreenPoint(nullptr, panel.WorldPosition()), {270, 480}, "pivot on screen");

  panel.transform().SetLocalRotation(math::EulerDegrees(0, 90, 0));
  // Recognisable values, so that a write to the output by a failed conversion would show.
  glm::vec2 untouched(7, 7);
  EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(panel, {300, 500}, nullptr, untouched))
      << "a rect seen edge-on has no point under the finger";
  ExpectVec(untouched, {7, 7}, "left alone");
}

}  // namespace
}  // namespace engine::ui
