/*
 * Builds an overlay's vertex list from a scene's canvases, four vertices to a quad. Build bakes
 * the atlas on first use, lays out each root canvas and walks its objects. The walk hands down a
 * matrix that shrinks held buttons, and sends each enabled image and text to AddImage or AddText.
 * Those turn local rects into world corners with Transformed and append them through Emit, so the
 * order of the calls is the drawing order. Font glyphs, sprites and a small solid block share one
 * atlas, so the three must keep to separate rows.
 */
#include "engine/ui/UiRenderer.h"

#include <algorithm>
#include <array>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"

namespace engine::ui {
namespace {

// The font is given rows 0 to 639, the sprite cells take 640 to 895 (kFontRows plus 256) and the
// solid block 1000 to 1003. Four sprite cells of 256 texels fill the width exactly, so a fifth
// would not fit in that row.
constexpr int kAtlasSize = 1024;
constexpr int kFontRows = 640;
constexpr int kSolidRow = 1000;
constexpr float kCornerRadius = 26;  // canvas units
constexpr float kPressedScale = 0.94f;
constexpr float kPressedTint = 0.8f;

struct Quad {
  std::array<glm::vec2, 4> corners;  // bottom left, bottom right, top right, top left
  std::array<glm::vec2, 4> uvs;
};

// Tint scales only the colour channels, so a pressed button darkens without turning more
// see-through: red 0.5 becomes 0.4 at kPressedTint.
uint32_t Pack(const Color& c, float tint = 1, float alpha = 1) {
  return render::PackRgba8(c.r * tint, c.g * tint, c.b * tint, c.a * alpha);
}

Quad Transformed(const glm::mat4& world, glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax) {
  auto at = [&](float x, float y) { return glm::vec2(world * glm::vec4(x, y, 0, 1)); };
  return {{at(min.x, min.y), at(max.x, min.y), at(max.x, max.y), at(min.x, max.y)},
          {glm::vec2(uvMin.x, uvMin.y), glm::vec2(uvMax.x, uvMin.y), glm::vec2(uvMax.x, uvMax.y),
           glm::vec2(uvMin.x, uvMax.y)}};
}

void Emit(render::Overlay& out, const Quad& q, uint32_t color, float radius = 0) {
  glm::vec2 centre = (q.corners[0] + q.corners[2]) * 0.5f;
  glm::vec2 half = glm::abs(q.corners[2] - q.corners[0]) * 0.5f;
  // Written where they stay: a vertex built aside is stored in pieces and
  // copied whole, and the copy waits on those stores.
  const size_t first = out.vertices.size();
  out.vertices.resize(first + 4);
  for (size_t i = 0; i < 4; ++i) {
    render::OverlayVertex& v = out.vertices[first + i];
    v.position = q.corners[i];
    v.uv = q.uvs[i];
    v.color = color;
    // Position relative to the quad's centre, while half size and radius are the same on all four
    // vertices.
    v.local = v.position - centre;
    v.halfSize = half;
    v.radius = radius;
  }
}

}  // namespace

UiRenderer::UiRenderer() = default;
UiRenderer::~UiRenderer() = default;

void UiRenderer::EnsureAtlas() {
  if (atlasBuilt_) return;
  // Set before the font loads, so a failed load is not tried again; font_ then stays null and
  // AddText draws nothing.
  atlasBuilt_ = true;
  atlas_.width = atlas_.height = kAtlasSize;
  atlas_.coverage.assign(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0);
  font_ = Font::Load(kDefaultFont, atlas_, 0, kFontRows);
  sprites_.Bake(atlas_, kFontRows);
  for (int y = kSolidRow; y < kSolidRow + 4; ++y)
    for (int x = 0; x < 4; ++x) atlas_.coverage[static_cast<size_t>(y) * kAtlasSize + static_cast<size_t>(x)] = 255;
  // The middle of the 4 x 4 block, two texels from each side, so blending with neighbouring texels
  // still gives full coverage.
  atlas_.solidUv = {2.0f / kAtlasSize, (kSolidRow + 2.0f) / kAtlasSize};
  ++atlas_.version;
}

const Font* UiRenderer::DefaultFont() {
  EnsureAtlas();
  return font_.get();
}

void UiRenderer::Build(Scene& scene, render::Overlay& out) {
  EnsureAtlas();
  // The overlay keeps a pointer to this renderer's atlas, so the renderer must outlive its use.
  out.atlas = &atlas_;
  auto* events = scene.GetSystem<EventSystem>();
  for (Canvas* canvas : Canvas::RootCanvasesInDrawOrder(scene)) {
    canvas->RefreshLayout();
    Walk(canvas->gameObject(), glm::mat4(1), events, out);
  }
}

bool UiRenderer::IsPressed(GameObject& object, EventSystem* events) const {
  auto* button = object.GetComponent<Button>();
  if (!button || !button->Enabled() || !button->Interactable() || !events || !Input::GetMouseButton(0)) return false;
  // Goes by what lies under the pointer now, not where the press began. A hit on a descendant,
  // such as a label, counts; a button covered by some other target does not.
  GameObject* hit = events->RaycastTopmost(Input::MousePosition());
  return hit && (hit == &object || hit->transform().IsChildOf(object.transform()));
}

void UiRenderer::Walk(GameObject& object, const glm::mat4& press, EventSystem* events, render::Overlay& out) {
  if (!object.ActiveInHierarchy()) return;
  glm::mat4 pressHere = press;
  float tint = 1;
  auto* rect = object.GetComponent<RectTransform>();
  if (rect && IsPressed(object, events)) {
    glm::vec2 c = rect->WorldRect().Center();
    // Read right to left: move the centre to the origin, shrink, move back. With the centre at x
    // 100, an edge at 150 lands on 147. An ancestor's press applies last, so nested shrinking
    // multiplies.
    pressHere = press * glm::translate(glm::mat4(1), glm::vec3(c, 0)) *
                glm::scale(glm::mat4(1), glm::vec3(kPressedScale, kPressedScale, 1)) *
                glm::translate(glm::mat4(1), glm::vec3(-c, 0));
    // Unlike the matrix, the tint is not passed to children; it darkens only this object's own
    // image.
    tint = kPressedTint;
  }
  if (rect) {
    glm::mat4 world = pressHere * object.transform().LocalToWorld();
    if (auto* image = object.GetComponent<Image>(); image && image->Enabled())
      AddImage(*image, *rect, world, tint, out);
    if (auto* text = object.GetComponent<Text>(); text && text->Enabled()) AddText(*text, *rect, world, out);
  }
  for (Transform* child : object.transform().Children()) Walk(child->gameObject(), pressHere, events, out);
}

void UiRenderer::AddImage(const Image& image, const RectTransform& rect, const glm::mat4& world, float tint,
                          render::Overlay& out) {
  if (image.GetColor().a <= 0) return;  // a touch area, not a picture
  Rect r = rect.Rect();
  uint32_t color = Pack(image.GetColor(), tint);
  if (!image.Sprite().empty()) {
    SpriteRegion region;
    if (sprites_.Find(image.Sprite(), region)) {
      // Opaque sprites (the hand, the gear) get the text's soft shadow; the
      // see-through joystick does not need one.
      if (image.GetColor().a > 0.75f) {
        // A w of 0 keeps the rect's scale and rotation but drops its translation. A 100 x 100 rect
        // at scale 2 gives an offset of (6, -8).
        glm::vec2 offset = glm::vec2(world * glm::vec4(r.Width() * 0.03f, -r.Height() * 0.04f, 0, 0));
        glm::mat4 shadowWorld = glm::translate(glm::mat4(1), glm::vec3(offset, 0)) * world;
        Emit(out, Transformed(shadowWorld, r.min, r.Max(), region.uvMin, region.uvMax),
             render::PackRgba8(0.05f, 0.1f, 0.12f, 0.3f * image.GetColor().a));
      }
      Emit(out, Transformed(world, r.min, r.Max(), region.uvMin, region.uvMax), color);
      return;
    }
    // The insert succeeds once per name, so a missing sprite is logged once rather than on each
    // Build.
    if (reported_.insert(image.Sprite()).second)
      Log::Warning("UiRenderer: no sprite named '" + image.Sprite() + "'; drawing a plain rect");
  }
  Quad q = Transformed(world, r.min, r.Max(), atlas_.solidUv, atlas_.solidUv);
  glm::vec2 size = glm::abs(q.corners[2] - q.corners[0]);
  // Panels that cover the screen stay square; buttons and boxes get
  // rounded corners.
  bool coversScreen =
      size.x >= 0.95f * static_cast<float>(Screen::Width()) && size.y >= 0.95f * static_cast<float>(Screen::Height());
  float pixelsPerUnit = r.Width() > 0 ? size.x / r.Width() : 1;
  // Capped at half the shorter side: at 2 pixels per unit the radius would be 52, but a 300 x 80
  // box gets 40.
  float radius = coversScreen ? 0 : std::min(kCornerRadius * pixelsPerUnit, 0.5f * std::min(size.x, size.y));
  Emit(out, q, color, radius);
}

void UiRenderer::AddText(const Text& text, const RectTransform& rect, const glm::mat4& world, render::Overlay& out) {
  if (!font_ || text.GetText().empty() || text.GetColor().a <= 0) return;
  auto glyphs = font_->Layout(text.GetText(), static_cast<float>(text.FontSize()), rect.Rect(), text.Alignment());
  // A soft shadow a little down and right keeps white text readable over the
  // bright yard.
  glm::vec3 shadowOffset(text.FontSize() * 0.04f, -text.FontSize() * 0.06f, 0);
  glm::mat4 shadowWorld = glm::translate(glm::mat4(1), glm::vec3(world * glm::vec4(shadowOffset, 0))) * world;
  uint32_t shadow = render::PackRgba8(0.05f, 0.1f, 0.12f, 0.35f * text.GetColor().a);
  // All shadows go out before any glyph, so no shadow falls across a neighbouring letter. The v
  // coordinates are swapped because Transformed pairs its first uv with the bottom left, and a
  // glyph's uvMin.y belongs to its top.
  for (const PlacedGlyph& g : glyphs)
    Emit(out, Transformed(shadowWorld, g.min, g.max, {g.uvMin.x, g.uvMax.y}, {g.uvMax.x, g.uvMin.y}), shadow);
  uint32_t color = Pack(text.GetColor());
  for (const PlacedGlyph& g : glyphs)
    Emit(out, Transformed(world, g.min, g.max, {g.uvMin.x, g.uvMax.y}, {g.uvMax.x, g.uvMin.y}), color);
}

}  // namespace engine::ui
