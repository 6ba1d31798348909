#include "engine/ui/ButtonActions.h"

#include <map>
#include <utility>

namespace engine::ui {
namespace {
using Key = std::pair<std::string, std::string>;

// Registered at start-up with the component types: program data, the same
// for every engine context, so process-wide.
std::map<Key, std::function<bool(GameObject&)>>& Actions() {
  static std::map<Key, std::function<bool(GameObject&)>> actions;
  return actions;
}
}  // namespace

void ButtonActions::Add(std::string component, std::string_view method, Action action) {
  Actions()[{std::move(component), std::string(method)}] = std::move(action);
}

ButtonActions::Result ButtonActions::Invoke(GameObject& target, std::string_view component, std::string_view method) {
  auto it = Actions().find(Key{std::string(component), std::string(method)});
  if (it == Actions().end()) return Result::UnknownOperation;
  return it->second(target) ? Result::Ran : Result::NoSuchComponent;
}

}  // namespace engine::ui
