#pragma once

#include "engine/ui/PointerEventData.h"

// Interfaces a component adds to hear pointer events from the event system.
// A press goes to the topmost raycast target under the pointer and from there
// to the nearest object, the hit one or an ancestor, whose components handle
// it; that object keeps the pointer's drag and release.
namespace engine::ui {

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& eventData) = 0;
};

// Every move of a pointer pressed on this object, wherever it goes.
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& eventData) = 0;
};

// The release of a pointer that was pressed on this object, wherever it is.
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& eventData) = 0;
};

// A release over the same object the pointer went down on.
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& eventData) = 0;
};

}  // namespace engine::ui
