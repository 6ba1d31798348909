/*
 * Turns each pointer event into calls on handler components. Press raycasts, picks the pressed and
 * dragged objects and stores them in pointers_ under the pointer's id; Move and Release work from
 * that record, and Release removes it. Objects are held as handles between events, since they may
 * be destroyed while a pointer is down. AfterLateUpdate separately refreshes canvas layout once
 * the frame's updates are done.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Screen.h"

namespace engine::ui {
namespace {

// One enabled graphic that accepts raycasts is enough, as the test uses the object's rect and not
// the graphic's shape.
bool IsHit(const GameObject& o, glm::vec2 point) {
  const auto* rect = o.GetComponent<RectTransform>();
  if (!rect) return false;
  for (const auto& c : o.Components())
    if (const auto* g = dynamic_cast<const Graphic*>(c.get()); g && g->Enabled() && g->RaycastTarget())
      return RectTransformUtility::RectangleContainsScreenPoint(*rect, point, nullptr);
  return false;
}

// Pre-order is drawing order, so the last hit found is the topmost.
void Raycast(GameObject& o, glm::vec2 point, GameObject*& topmost) {
  // An inactive object hides its whole subtree, whereas one that is merely not hit still has its
  // children tested, so a child may be hit outside its parent's rect.
  if (!o.ActiveInHierarchy()) return;
  if (IsHit(o, point)) topmost = &o;
  for (Transform* child : o.transform().Children()) Raycast(child->gameObject(), point, topmost);
}

// Disabled handlers do not count, so NearestHandler passes over them and goes on to the parent.
template <class Handler>
bool Handles(const GameObject& o) {
  for (const auto& c : o.Components())
    if (c->IsActiveAndEnabled() && dynamic_cast<Handler*>(c.get())) return true;
  return false;
}

template <class Handler>
GameObject* NearestHandler(GameObject* hit) {
  for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->Parent())
    if (Handles<Handler>(t->gameObject())) return &t->gameObject();
  return nullptr;
}

// Every handler on the object hears the event. They are picked before any
// runs, since a handler may add components or switch its object off.
template <class Handler, class Call>
void Send(GameObject* target, PointerEventData data, Call call) {
  // The data arrives by value: the handlers share this one copy, and what they change in it does
  // not reach the stored pointer.
  if (!target) return;
  std::vector<Handle<Component>> handlers;
  for (const auto& c : target->Components())
    if (c->IsActiveAndEnabled() && dynamic_cast<Handler*>(c.get())) handlers.emplace_back(c.get());
  for (const Handle<Component>& h : handlers)
    if (Component* c = h.Get(); c && c->IsActiveAndEnabled()) call(*dynamic_cast<Handler*>(c), data);
}

}  // namespace

void EventSystem::BeginFrame() {
  for (const PointerEvent& e : Input::BeginFrame()) Route(e);
}

void EventSystem::AfterLateUpdate() {
  // Both are compared because a screen resize changes root rects and scale factors without a
  // canvas setter being called.
  if (RectTransform::LayoutEpoch() == layoutEpochSeen_ && Screen::Size() == screenSeen_) return;
  // Noted before the refresh, so a layout change marked during it is picked up next frame.
  layoutEpochSeen_ = RectTransform::LayoutEpoch();
  screenSeen_ = Screen::Size();
  for (const Canvas* canvas : Canvas::RootCanvasesInDrawOrder(scene())) canvas->RefreshLayout();
}

GameObject* EventSystem::RaycastTopmost(glm::vec2 screenPoint) const {
  GameObject* topmost = nullptr;
  for (Canvas* canvas : Canvas::RootCanvasesInDrawOrder(scene())) Raycast(canvas->gameObject(), screenPoint, topmost);
  return topmost;
}

void EventSystem::Route(const PointerEvent& event) {
  if (event.phase == PointerPhase::Down) return Press(event);
  Pointer* pointer = Find(event.id);
  if (!pointer) return;
  if (event.phase == PointerPhase::Move) return Move(*pointer, event.screenPosition);
  Release(*pointer, event.screenPosition, event.phase == PointerPhase::Cancel);
}

void EventSystem::Press(const PointerEvent& event) {
  GameObject* hit = RaycastTopmost(event.screenPosition);
  // A pointer-down handler is preferred even when a click handler sits nearer to the hit object.
  GameObject* pressed = NearestHandler<IPointerDownHandler>(hit);
  if (!pressed) pressed = NearestHandler<IPointerClickHandler>(hit);
  Pointer pointer;
  pointer.data = {event.id, event.screenPosition, glm::vec2(0), event.screenPosition};
  pointer.pressed = pressed;
  pointer.dragged = NearestHandler<IDragHandler>(hit);
  if (!pointer.pressed && !pointer.dragged) return;
  pointers_.push_back(pointer);
  Send<IPointerDownHandler>(pressed, pointer.data, [](IPointerDownHandler& h, PointerEventData& d) { h.OnPointerDown(d); });
}

void EventSystem::Move(Pointer& pointer, glm::vec2 position) {
  if (position == pointer.data.position) return;
  // Must be taken before the position is overwritten: from (10,10) to (15,12) the delta is (5,2).
  pointer.data.delta = position - pointer.data.position;
  pointer.data.position = position;
  Send<IDragHandler>(pointer.dragged.Get(), pointer.data, [](IDragHandler& h, PointerEventData& d) { h.OnDrag(d); });
}

void EventSystem::Release(Pointer& pointer, glm::vec2 position, bool canceled) {
  pointer.data.delta = position - pointer.data.position;
  pointer.data.position = position;
  // The argument refers to an element of pointers_, which the erase below invalidates, so the rest
  // works on this copy. Erasing before any handler runs means that the press is already over when
  // they are called.
  Pointer released = pointer;
  std::erase_if(pointers_, [&](const Pointer& p) { return p.data.pointerId == released.data.pointerId; });
  GameObject* pressed = released.pressed.Get();
  Send<IPointerUpHandler>(pressed, released.data, [](IPointerUpHandler& h, PointerEventData& d) { h.OnPointerUp(d); });
  // A canceled pointer has still had its pointer-up by now, so handlers can undo their pressed
  // state.
  if (canceled || !pressed) return;
  // Raycasts after the pointer-up handlers, so an object they have hidden or covered gets no
  // click.
  if (NearestHandler<IPointerClickHandler>(RaycastTopmost(position)) != pressed) return;
  Send<IPointerClickHandler>(pressed, released.data, [](IPointerClickHandler& h, PointerEventData& d) { h.OnPointerClick(d); });
}

EventSystem::Pointer* EventSystem::Find(int pointerId) {
  for (Pointer& p : pointers_)
    if (p.data.pointerId == pointerId) return &p;
  return nullptr;
}

}  // namespace engine::ui
