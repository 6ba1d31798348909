#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Handle.h"
#include "engine/core/SceneSystem.h"
#include "engine/ui/Input.h"
#include "engine/ui/PointerEventData.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

// Routes the frame's pointer events to the UI of its scene, at the start of
// every frame (before physics and every component's calls):
//   down   to the topmost raycast target under the pointer: the last one
//          drawn (a later sibling over an earlier one, a child over its
//          parent, a higher canvas over a lower one), among active objects of
//          active canvases; the nearest object from it upwards with a
//          pointer-down (or else click) handler becomes the pointer's
//          pressed object, and the nearest with a drag handler its drag one
//   move   to the drag object, whenever the pointer moved
//   up     to the pressed object; then a click if the pointer is released
//          over the same object it was pressed on (not after a cancel)
// Each pointer id keeps its own press. A press that hits no target, or none
// with a handler, reaches nothing, and neither do its moves and release.
class EventSystem : public SceneSystem {
 public:
  explicit EventSystem(Scene& scene) : SceneSystem(scene) {}

  void BeginFrame() override;
  // Keeps the transforms of UI objects in step with their rects before the
  // frame is drawn, when anything may have moved a rect.
  void AfterLateUpdate() override;

  // The topmost raycast target under a screen point, or none.
  GameObject* RaycastTopmost(glm::vec2 screenPoint) const;

 private:
  struct Pointer {
    PointerEventData data;
    Handle<GameObject> pressed;
    Handle<GameObject> dragged;
  };

  void Route(const PointerEvent& event);
  void Press(const PointerEvent& event);
  void Move(Pointer& pointer, glm::vec2 position);
  void Release(Pointer& pointer, glm::vec2 position, bool canceled);
  Pointer* Find(int pointerId);

  std::vector<Pointer> pointers_;
  uint64_t layoutEpochSeen_ = 0;
  glm::vec2 screenSeen_{0};
};

}  // namespace engine::ui
