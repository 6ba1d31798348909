#pragma once

#include <string>

#include "engine/core/Fields.h"
#include "engine/ui/ButtonActions.h"
#include "engine/ui/PointerHandlers.h"

namespace engine::ui {

// A button: a click runs the operation it is bound to by name, the method of
// a component on the target object (see ButtonActions). The object needs a
// raycast target (an Image) to be clicked. A binding that leads nowhere is
// reported once, with the button's path, and the click does nothing.
class Button : public Component, public IPointerClickHandler {
 public:
  static void Reflect(FieldBuilder<Button>& f);

  bool Interactable() const { return interactable_; }
  void SetInteractable(bool interactable) { interactable_ = interactable; }
  void Bind(Handle<GameObject> target, std::string component, std::string method);

  void OnPointerClick(PointerEventData& eventData) override;
  // Runs the binding as a click does; nothing while not interactable.
  void Press();

 private:
  void Report(const std::string& problem);

  bool interactable_ = true;
  Handle<GameObject> target_;
  std::string component_;
  std::string method_;
  bool reported_ = false;
};

}  // namespace engine::ui
