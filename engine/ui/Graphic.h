#pragma once

#include "engine/core/Component.h"

namespace engine::ui {

// A drawn element of a canvas (Image, Text): what pointer events can land on.
class Graphic : public Component {
 public:
  // Whether the event system may hit this element. Only enabled graphics of
  // active objects are considered at all.
  virtual bool RaycastTarget() const = 0;
};

}  // namespace engine::ui
