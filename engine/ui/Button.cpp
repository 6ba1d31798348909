/*
 * Resolves the binding by name at each press rather than when it is set. Press checks the
 * interactable flag and the target handle, then ButtonActions looks up and runs the operation.
 * Each failure goes to Report, which logs once and then stays quiet until Bind is called.
 */
#include "engine/ui/Button.h"

#include "engine/core/Log.h"

namespace engine::ui {
namespace {
// Recurses to the root first, so names read from the top down, as in "Menu/Panel/Play".
std::string PathOf(const GameObject& o) {
  const Transform* parent = o.transform().Parent();
  return parent ? PathOf(parent->gameObject()) + "/" + o.Name() : o.Name();
}
}  // namespace

void Button::Reflect(FieldBuilder<Button>& f) {
  f.Field("interactable", &Button::interactable_)
      .Field("target", &Button::target_)
      .Field("component", &Button::component_)
      .Field("method", &Button::method_);
}

void Button::Bind(Handle<GameObject> target, std::string component, std::string method) {
  target_ = target;
  component_ = std::move(component);
  method_ = std::move(method);
  // A new binding may fail for a different reason, so it gets a report of its own.
  reported_ = false;
}

void Button::OnPointerClick(PointerEventData& /*eventData*/) { Press(); }

void Button::Press() {
  if (!interactable_) return;
  GameObject* target = target_.Get();
  if (!target) return Report("has no target object");
  switch (ButtonActions::Invoke(*target, component_, method_)) {
    case ButtonActions::Result::Ran:
      return;
    case ButtonActions::Result::UnknownOperation:
      return Report("is bound to " + component_ + "." + method_ + ", which is not a registered operation");
    case ButtonActions::Result::NoSuchComponent:
      return Report("is bound to " + component_ + "." + method_ + ", but its target '" + PathOf(*target) +
                    "' has no " + component_);
  }
}

void Button::Report(const std::string& problem) {
  if (reported_) return;
  reported_ = true;
  Log::Error("Button '" + PathOf(gameObject()) + "' " + problem);
}

}  // namespace engine::ui
