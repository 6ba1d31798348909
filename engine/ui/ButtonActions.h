#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace engine::ui {

// The operations buttons may run, by component type name and method name, as
// scene documents bind them ("GameController", "LoadNextLevelMenuButton").
// Game code registers them once at start-up.
class ButtonActions {
 public:
  // Registers T::operation under T's document name and method.
  template <class T>
  static void Register(std::string_view method, void (T::*operation)());

  enum class Result { Ran, UnknownOperation, NoSuchComponent };
  // Runs the operation on the first component of that type on target.
  static Result Invoke(GameObject& target, std::string_view component, std::string_view method);

 private:
  // Runs the operation on target; false when target has no such component.
  using Action = std::function<bool(GameObject&)>;
  static void Add(std::string component, std::string_view method, Action action);
};

template <class T>
void ButtonActions::Register(std::string_view method, void (T::*operation)()) {
  Add(ComponentType::Of<T>().name, method, [operation](GameObject& target) {
    T* component = target.GetComponent<T>();
    if (!component) return false;
    (component->*operation)();
    return true;
  });
}

}  // namespace engine::ui
