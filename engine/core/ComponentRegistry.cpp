#include "engine/core/ComponentRegistry.h"

#include <string>
#include <unordered_map>

namespace engine {
namespace {
// Component types register before any scene exists: program metadata, the
// same for every engine context, so the map is process-wide.
std::unordered_map<std::string, ComponentType*>& Types() {
  static std::unordered_map<std::string, ComponentType*> types;
  return types;
}
}  // namespace

void ComponentRegistry::Add(ComponentType& type) { Types()[type.name] = &type; }

const ComponentType* ComponentRegistry::Find(std::string_view name) {
  auto it = Types().find(std::string(name));
  return it == Types().end() ? nullptr : it->second;
}

}  // namespace engine
