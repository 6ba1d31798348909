#pragma once

#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace engine {

// The component types that scene documents may name. Each module registers
// its types once at start-up (see game/RegisterComponents.cpp).
class ComponentRegistry {
 public:
  // Registers T under its class name. T lists its fields in a static
  // Reflect(FieldBuilder<T>&), if it has any. executionOrder orders the
  // first-frame calls between types (lower first).
  template <class T>
  static ComponentType& Register(int executionOrder = 0);

  static const ComponentType* Find(std::string_view name);

 private:
  static void Add(ComponentType& type);
};

namespace registry_detail {
template <class T>
concept HasReflect = requires(FieldBuilder<T>& b) { T::Reflect(b); };
}

template <class T>
ComponentType& ComponentRegistry::Register(int executionOrder) {
  ComponentType& type = ComponentType::Of<T>();
  type.executionOrder = executionOrder;
  if (!type.fields) {
    static FieldList list = [] {
      FieldList l;
      if constexpr (registry_detail::HasReflect<T>) {
        FieldBuilder<T> b(l);
        T::Reflect(b);
      }
      l.ownerOf = [](Component& c) -> void* { return static_cast<T*>(&c); };
      return l;
    }();
    type.fields = &list;
  }
  Add(type);
  return type;
}

}  // namespace engine
