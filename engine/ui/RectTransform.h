#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/ui/Rect.h"

namespace engine::ui {

class Canvas;

// The rectangle of a UI object inside its parent's rectangle, in canvas units.
//
// The anchors are fractions of the parent rect (0,0 its bottom-left corner,
// 1,1 its top-right). The rect's size is the anchors' span of the parent plus
// sizeDelta; it is placed so that its pivot (a fraction of the rect itself)
// sits at anchoredPosition from the anchor reference point, the point between
// the anchors that the pivot picks.
//
// The object's transform follows: its local position is the pivot's place in
// the parent's local space, so the world position of a UI object is its
// pivot's screen position in pixels (the canvas above applies the scale
// factor). The transform's own z, rotation and scale are left as they are.
// Layout is worked out lazily on read, whenever this rect, an ancestor, the
// canvas or the screen size changed since the last read.
class RectTransform : public Component {
 public:
  static void Reflect(FieldBuilder<RectTransform>& f);

  glm::vec2 AnchorMin() const { return anchorMin_; }
  glm::vec2 AnchorMax() const { return anchorMax_; }
  glm::vec2 Pivot() const { return pivot_; }
  glm::vec2 AnchoredPosition() const { return anchoredPosition_; }
  glm::vec2 SizeDelta() const { return sizeDelta_; }
  void SetAnchorMin(glm::vec2 anchor);
  void SetAnchorMax(glm::vec2 anchor);
  void SetPivot(glm::vec2 pivot);
  void SetAnchoredPosition(glm::vec2 position);
  void SetSizeDelta(glm::vec2 sizeDelta);

  // The rect in this object's local space, relative to its pivot.
  ui::Rect Rect() const;
  // The rect on screen in pixels: the bounds of its four corners (exact while
  // nothing on the way up is rotated).
  ui::Rect WorldRect() const;
  // The pivot in world space: screen pixels, z as the transforms have it.
  glm::vec3 WorldPosition() const;

  // The RectTransform of the parent object; none at the top of a UI tree.
  RectTransform* ParentRect() const;

  // Brings the layout of this rect (and of its ancestors) up to date, and
  // the transform with it. Reads do this themselves.
  void EnsureLayout() const;
  // EnsureLayout for the rect of root and every rect below it, parents
  // before children, each rect checked once.
  static void EnsureSubtreeLayout(const GameObject& root);

  // Bumped by every change that may move a rect; the event system compares
  // it to refresh the canvases' transforms once per frame at most.
  static uint64_t LayoutEpoch();
  static void MarkLayoutChanged();

 private:
  // The inputs the cached layout was worked out from. A copy of the
  // component lays itself out afresh: it sits under another parent.
  struct Layout {
    ui::Rect rect;
    uint32_t generation = 0;  // bumped at each recompute, read by children
    HandleId parent;
    uint32_t parentGeneration = 0;
    glm::vec2 screen{0};
    float scale = 0;
    bool valid = false;

    Layout() = default;
    Layout(const Layout&) {}
    Layout& operator=(const Layout&) {
      valid = false;
      return *this;
    }
  };

  void Changed();
  // EnsureLayout once parent (ParentRect(), none at the top of a UI tree)
  // is up to date.
  void EnsureLayoutUnder(const RectTransform* parent) const;
  static void EnsureLayoutBelow(const GameObject& object, const RectTransform* parent);
  void LayOutInParent(const RectTransform* parent) const;
  void LayOutCanvas(float scale) const;

  glm::vec2 anchorMin_{0.5f};
  glm::vec2 anchorMax_{0.5f};
  glm::vec2 pivot_{0.5f};
  glm::vec2 anchoredPosition_{0};
  glm::vec2 sizeDelta_{100};
  mutable Layout layout_;
};

}  // namespace engine::ui
