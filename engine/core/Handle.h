#pragma once

#include <cassert>
#include <cstdint>
#include <functional>

#include "engine/core/EngineContext.h"

namespace engine {

// Identity of a live engine object (a scene object or a component). The
// generation makes a stale id read as none once its object is gone.
struct HandleId {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0: no object

  explicit operator bool() const { return generation != 0; }
  bool operator==(const HandleId&) const = default;
  uint64_t Packed() const { return (uint64_t{generation} << 32) | index; }
  static HandleId FromPacked(uint64_t v) {
    return {static_cast<uint32_t>(v & 0xffffffffu), static_cast<uint32_t>(v >> 32)};
  }
};

// Base of everything a handle can point at. Registers itself in the current
// engine context's handle table for its whole life (and must be destroyed
// under that context); copies get an identity of their own.
class Object {
 public:
  Object();
  Object(const Object&);
  Object& operator=(const Object&) { return *this; }
  virtual ~Object();

  HandleId Id() const { return id_; }

  // Resolves an id to its live object, or nullptr once it is gone.
  static Object* Resolve(HandleId id);

 private:
  HandleId id_;
};

// Slot 0 is never handed out and holds no object, so a zero id reads as none.
inline Object* Object::Resolve(HandleId id) {
  const HandleSlots& slots = EngineContext::Current().handleSlots;
  if (id.index >= slots.size) return nullptr;
  const HandleSlot& slot = slots.data[id.index];
  return slot.generation == id.generation ? slot.object : nullptr;
}

// A reference to an object of type T that reads as none once the target is
// destroyed. Cheap to copy; resolving is an array lookup.
template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(T* object) : id_(object ? static_cast<const Object*>(object)->Id() : HandleId{}) {}  // NOLINT: implicit by design
  Handle(T& object) : Handle(&object) {}  // NOLINT

  T* Get() const { return static_cast<T*>(Object::Resolve(id_)); }
  T* operator->() const {
    T* object = Get();
    assert(object && "Handle used after its target was destroyed; check it with `if (handle)` first");
    return object;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Handle& other) const { return id_ == other.id_; }
  HandleId Id() const { return id_; }
  void Reset() { id_ = {}; }

  template <class U>
  Handle<U> As() const {
    return Handle<U>(dynamic_cast<U*>(Get()));
  }

 private:
  HandleId id_;
};

}  // namespace engine

template <class T>
struct std::hash<engine::Handle<T>> {
  size_t operator()(const engine::Handle<T>& h) const noexcept { return std::hash<uint64_t>{}(h.Id().Packed()); }
};
