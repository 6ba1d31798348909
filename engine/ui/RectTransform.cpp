#include "engine/ui/RectTransform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Screen.h"

namespace engine::ui {
namespace {
// Only ever grows, so a rect can tell that something changed since it laid
// itself out; process-wide like an id counter (a change in one engine
// context costs another a needless layout at most).
uint64_t gLayoutEpoch = 1;
}  // namespace

void RectTransform::Reflect(FieldBuilder<RectTransform>& f) {
  f.Field("anchorMin", &RectTransform::anchorMin_)
      .Field("anchorMax", &RectTransform::anchorMax_)
      .Field("pivot", &RectTransform::pivot_)
      .Field("anchoredPosition", &RectTransform::anchoredPosition_)
      .Field("sizeDelta", &RectTransform::sizeDelta_);
}

uint64_t RectTransform::LayoutEpoch() { return gLayoutEpoch; }
void RectTransform::MarkLayoutChanged() { ++gLayoutEpoch; }

void RectTransform::SetAnchorMin(glm::vec2 anchor) {
  anchorMin_ = anchor;
  Changed();
}

void RectTransform::SetAnchorMax(glm::vec2 anchor) {
  anchorMax_ = anchor;
  Changed();
}

void RectTransform::SetPivot(glm::vec2 pivot) {
  pivot_ = pivot;
  Changed();
}

void RectTransform::SetAnchoredPosition(glm::vec2 position) {
  anchoredPosition_ = position;
  Changed();
}

void RectTransform::SetSizeDelta(glm::vec2 sizeDelta) {
  sizeDelta_ = sizeDelta;
  Changed();
}

// The transform is brought along at once, so that code reading the object's
// position right after a setter sees the new place.
void RectTransform::Changed() {
  layout_.valid = false;
  MarkLayoutChanged();
  EnsureLayout();
}

ui::Rect RectTransform::Rect() const {
  EnsureLayout();
  return layout_.rect;
}

ui::Rect RectTransform::WorldRect() const {
  EnsureLayout();
  const Transform& t = transform();
  glm::vec2 lo(0), hi(0);
  for (int i = 0; i < 4; ++i) {
    glm::vec2 corner = layout_.rect.min + layout_.rect.size * glm::vec2(i & 1, i >> 1);
    glm::vec2 p(t.TransformPoint(glm::vec3(corner, 0)));
    lo = i == 0 ? p : glm::min(lo, p);
    hi = i == 0 ? p : glm::max(hi, p);
  }
  return {lo, hi - lo};
}

glm::vec3 RectTransform::WorldPosition() const {
  EnsureLayout();
  return transform().Position();
}

RectTransform* RectTransform::ParentRect() const {
  const Transform* parent = transform().Parent();
  return parent ? parent->gameObject().GetComponent<RectTransform>() : nullptr;
}

void RectTransform::EnsureLayout() const {
  const RectTransform* parent = ParentRect();
  if (parent) parent->EnsureLayout();
  EnsureLayoutUnder(parent);
}

// A walk down hands each rect its parent's, which it has just checked: a
// rect deep in the tree is not walked up to the canvas again.
void RectTransform::EnsureSubtreeLayout(const GameObject& root) {
  const auto* rect = root.GetComponent<RectTransform>();
  if (rect) rect->EnsureLayout();
  for (const Transform* child : root.transform().Children()) EnsureLayoutBelow(child->gameObject(), rect);
}

void RectTransform::EnsureLayoutBelow(const GameObject& object, const RectTransform* parent) {
  const auto* rect = object.GetComponent<RectTransform>();
  if (rect) rect->EnsureLayoutUnder(parent);
  for (const Transform* child : object.transform().Children()) EnsureLayoutBelow(child->gameObject(), rect);
}

void RectTransform::EnsureLayoutUnder(const RectTransform* parent) const {
  const Canvas* canvas = parent ? nullptr : GetComponent<Canvas>();
  HandleId parentId = parent ? parent->Id() : HandleId{};
  uint32_t parentGeneration = parent ? parent->layout_.generation : 0;
  glm::vec2 screen = canvas ? Screen::Size() : glm::vec2(0);
  float scale = canvas ? canvas->ScaleFactor() : 0;
  if (layout_.valid && layout_.parent == parentId && layout_.parentGeneration == parentGeneration &&
      layout_.screen == screen && layout_.scale == scale)
    return;
  layout_.valid = true;
  layout_.parent = parentId;
  layout_.parentGeneration = parentGeneration;
  layout_.screen = screen;
  layout_.scale = scale;
  ++layout_.generation;
  if (canvas) {
    LayOutCanvas(scale);
  } else {
    LayOutInParent(parent);
  }
}

// Without a parent rect (a UI object below a plain object) the anchors have
// nothing to span: the rect is sizeDelta, placed at anchoredPosition.
void RectTransform::LayOutInParent(const RectTransform* parent) const {
  ui::Rect parentRect = parent ? parent->layout_.rect : ui::Rect{};
  glm::vec2 lo = parentRect.min + anchorMin_ * parentRect.size;
  glm::vec2 hi = parentRect.min + anchorMax_ * parentRect.size;
  glm::vec2 size = hi - lo + sizeDelta_;
  glm::vec2 anchorReference = lo + (hi - lo) * pivot_;
  glm::vec2 position = anchorReference + anchoredPosition_;
  layout_.rect = {-pivot_ * size, size};
  Transform& t = transform();
  t.SetLocalPosition({position, t.LocalPosition().z});
}

// A root canvas covers the screen whatever its fields say.
void RectTransform::LayOutCanvas(float scale) const {
  glm::vec2 screen = Screen::Size();
  glm::vec2 size = screen / scale;
  layout_.rect = {-0.5f * size, size};
  Transform& t = transform();
  t.SetPosition({screen * 0.5f, t.Position().z});
  t.SetLocalScale({scale, scale, 1});
}

}  // namespace engine::ui
