/*
 * Checks what the UI becomes when drawn: glyph layout, line wrapping, and the overlay vertices
 * built from a scene, four to a quad and in drawing order. Tests set up a canvas, call Draw and
 * pick vertices by index, so one more or one fewer quad, such as a shadow, shifts the indices
 * after it. Sprite shapes are also sampled directly, as distances that are negative inside the
 * shape.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Assets.h"
#include "engine/render/Overlay.h"
#include "engine/ui/Button.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRenderer.h"
#include "engine/ui/UiSprites.h"
#include "tests/engine/ui/UiFixture.h"

namespace engine::ui {
namespace {

// The bounds of a run of overlay quads.
Rect BoundsOf(const std::vector<render::OverlayVertex>& v, size_t first, size_t count) {
  // Starts inside out, so that the first vertex sets both corners. The count is in vertices, four
  // for one quad, and with zero the result would have a negative size.
  glm::vec2 lo(1e9f), hi(-1e9f);
  for (size_t i = first; i < first + count; ++i) {
    lo = glm::min(lo, v[i].position);
    hi = glm::max(hi, v[i].position);
  }
  return {lo, hi - lo};
}

class UiRendererTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    Assets::Get().SetRoot(LEAFGAME_TEST_ASSETS);
  }
  // Builds from the scene as it stands, without running a frame. A test that needs the effect of a
  // tick runs Frame or sends a touch first.
  render::Overlay Draw() {
    render::Overlay out;
    ui.Build(scene(), out);
    return out;
  }
  // Destroyed before the engine and its context, which are members of the base class.
  UiRenderer ui;
};

TEST_F(UiRendererTest, TheGamesFontLoadsAndLaysOutCentredText) {
  const Font* font = ui.DefaultFont();
  ASSERT_NE(font, nullptr);
  // Centred on the origin, so the middle of centred text should lie near (0, 0).
  Rect box{{-300, -60}, {600, 120}};
  auto glyphs = font->Layout("LEVEL 1", 72, box, TextAnchor::MiddleCenter);
  ASSERT_EQ(glyphs.size(), 6u) << "the space has no quad";
  glm::vec2 lo(1e9f), hi(-1e9f);
  for (const auto& g : glyphs) lo = glm::min(lo, g.min), hi = glm::max(hi, g.max);
  EXPECT_NEAR((lo.x + hi.x) / 2, 0, 4) << "centred across";
  EXPECT_NEAR((lo.y + hi.y) / 2, 0, 8) << "centred up and down";
  EXPECT_NEAR(hi.y - lo.y, 72 * 0.73f, 8) << "capitals stand about three quarters of the size";
}

TEST_F(UiRendererTest, WordsWrapAtTheRectsWidth) {
  const Font* font = ui.DefaultFont();
  ASSERT_NE(font, nullptr);
  float wide = font->LineWidth("HOLD & DRAG TO CLEAN", 64);
  EXPECT_EQ(font->WrapLines("HOLD & DRAG TO CLEAN", 64, wide + 1).size(), 1u);
  // Too narrow for the whole text, so it breaks at a space, and that space is not kept at the end
  // of the first line.
  auto lines = font->WrapLines("HOLD & DRAG TO CLEAN", 64, wide * 0.6f);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "HOLD & DRAG");
  // A newline splits the text even where the width has room for both parts.
  EXPECT_EQ(font->WrapLines("A\nB", 64, 1000).size(), 2u);
}

TEST_F(UiRendererTest, ShownImagesAndTextsBecomeQuadsInDrawingOrder) {
  Canvas& canvas = MakeCanvas();
  RectTransform& panel = MakePanel("Panel", canvas, {0, 0}, {400, 200});
  panel.gameObject().GetComponent<Image>()->SetColor({0.2f, 0.6f, 0.3f, 1});
  auto* label = MakeRect("Label", panel, {0, 0}, {400, 200}).gameObject().AddComponent<Text>();
  label->SetText("GO");
  label->SetFontSize(60);
  label->SetColor({1, 1, 1, 1});
  // Covers the whole screen but has zero alpha, so it adds no quad, and neither does the inactive
  // panel after it.
  MakePanel("TouchArea", canvas, {0, 0}, {1080, 1920}).gameObject().GetComponent<Image>()->SetColor({0, 0, 0, 0});
  MakePanel("Hidden", canvas, {0, 0}, {100, 100}).gameObject().SetActive(false);

  render::Overlay out = Draw();
  // The panel, then the label's two glyphs each with its shadow first.
  ASSERT_EQ(out.vertices.size(), 4u * (1 + 2 * 2));
  EXPECT_EQ(out.vertices[0].color, render::PackRgba8(0.2f, 0.6f, 0.3f, 1));
  // The panel is centred on (540, 960), so its corner is at (540 - 200, 960 - 100).
  EXPECT_EQ(BoundsOf(out.vertices, 0, 4), (Rect{{340, 860}, {400, 200}}));
  EXPECT_GT(out.vertices[0].radius, 0) << "a box has rounded corners";
  // The last vertex belongs to the last glyph itself, which comes after its shadow and so has the
  // label's colour.
  EXPECT_EQ(out.vertices.back().color, render::PackRgba8(1, 1, 1, 1));
}

TEST_F(UiRendererTest, SpritesSampleTheirOwnShape) {
  Canvas& canvas = MakeCanvas();
  auto* ring = MakePanel("Ring", canvas, {0, 0}, {300, 300}).gameObject().GetComponent<Image>();
  ring->SetSprite("ring");
  ring->SetColor({1, 1, 1, 0.3f});
  auto* hand = MakePanel("Hand", canvas, {0, -400}, {140, 170}).gameObject().GetComponent<Image>();
  hand->SetSprite("hand");
  render::Overlay out = Draw();
  // The see-through ring alone; the opaque hand over its shadow.
  ASSERT_EQ(out.vertices.size(), 12u);
  // Vertices 0 to 3 are the ring, 4 to 7 the hand's shadow and 8 to 11 the hand. The shadow has
  // the hand's uv because it samples the same shape.
  EXPECT_NE(out.vertices[0].uv, out.vertices[2].uv);
  EXPECT_EQ(out.vertices[0].radius, 0);
  EXPECT_EQ(out.vertices[4].uv, out.vertices[8].uv);
  EXPECT_LT(out.vertices[4].color >> 24, 0x80u) << "the shadow is faint";
  EXPECT_NE(out.vertices[0].uv, out.vertices[4].uv) << "each sprite has its own cell";

  // The shapes themselves: a ring is hollow, a disc is not, a hand points up.
  EXPECT_GT(UiSprites::Distance("ring", {0.5f, 0.5f}), 0);
  // 0.43 above the centre of the unit square, which is within the ring's band.
  EXPECT_LT(UiSprites::Distance("ring", {0.5f, 0.93f}), 0);
  EXPECT_LT(UiSprites::Distance("disc", {0.5f, 0.5f}), 0);
  EXPECT_LT(UiSprites::Distance("hand", {0.42f, 0.85f}), 0);
  EXPECT_GT(UiSprites::Distance("hand", {0.8f, 0.85f}), 0);
  EXPECT_GT(UiSprites::Distance("gear", {0.5f, 0.5f}), 0) << "the gear has a hole";
}

TEST_F(UiRendererTest, AHeldButtonIsDrawnDarkerAndSmaller) {
  Canvas& canvas = MakeCanvas();
  RectTransform& button = MakePanel("Button", canvas, {0, 0}, {500, 160});
  button.gameObject().AddComponent<Button>();
  Frame();
  Rect idle = BoundsOf(Draw().vertices, 0, 4);

  Down({540, 960});
  render::Overlay held = Draw();
  Rect pressed = BoundsOf(held.vertices, 0, 4);
  EXPECT_LT(pressed.Width(), idle.Width());
  // The button shrinks about its centre, so it does not shift under the finger.
  EXPECT_EQ(pressed.Center(), idle.Center());
  // The low byte is a colour channel; alpha is in the top one.
  EXPECT_LT(held.vertices[0].color & 0xffu, 0xffu) << "darker";

  Up({540, 960});
  // Compared exactly: the release has to undo the shrinking in full.
  EXPECT_EQ(BoundsOf(Draw().vertices, 0, 4), idle);
}

TEST_F(UiRendererTest, APulsingScaleShowsInTheQuads) {
  Canvas& canvas = MakeCanvas();
  RectTransform& box = MakePanel("Box", canvas, {0, 0}, {200, 100});
  box.transform().SetLocalScale({1.3f, 1.3f, 1});
  // 200 * 1.3 = 260. The pivot is in the middle, so the centre stays at 540 as the box grows.
  Rect r = BoundsOf(Draw().vertices, 0, 4);
  EXPECT_NEAR(r.Width(), 260, 0.01f);
  EXPECT_NEAR(r.Center().x, 540, 0.01f);
}

}  // namespace
}  // namespace engine::ui
