#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Scene;
class Collider;
struct Collision;
class FieldList;

// Which per-frame calls a component type receives. Worked out at compile
// time from the overrides, so a component without per-frame work is never
// visited per frame.
enum CallMask : uint8_t {
  kCallNone = 0,
  kCallUpdate = 1 << 0,
  kCallFixedUpdate = 1 << 1,
  kCallLateUpdate = 1 << 2,
  kCallStart = 1 << 3,
  // OnTriggerStay or OnCollisionStay: contacts that last are only walked for
  // components that want to hear them.
  kCallStay = 1 << 4,
  // OnTriggerEnter, OnTriggerExit, OnCollisionEnter or OnCollisionExit: a
  // contact's start and end are only dispatched to objects that hear them.
  kCallContact = 1 << 5,
};

// Which of the wake-up calls a component type overrides, worked out the same
// way: most components of a fresh leaf have neither, and a layout wakes
// thousands of them.
enum WakeMask : uint8_t {
  kWakeNone = 0,
  kWakeAwake = 1 << 0,
  kWakeOnEnable = 1 << 1,
};

class Component;

namespace component_detail {
uint32_t NextTypeIndex();
}

// What the engine knows of one component type: its name in scene documents,
// its per-frame calls, its first-frame order and how to copy it.
struct ComponentType {
  std::string name;
  uint8_t calls = kCallNone;
  uint8_t wakes = kWakeNone;
  // First-frame calls run in ascending order of this, then in creation order.
  int executionOrder = 0;
  std::unique_ptr<Component> (*clone)(const Component&) = nullptr;
  // The same copy built in room the caller holds (sizeof and alignof the
  // type): a copied object keeps its components in its own allocation.
  Component* (*cloneAt)(const Component&, void* at) = nullptr;
  uint32_t size = 0;
  uint32_t align = 0;
  std::unique_ptr<Component> (*create)() = nullptr;
  const FieldList* fields = nullptr;  // set when registered for documents
  // Dense and process-wide, 0 up: lookups by type keep their answers in a
  // table indexed by it.
  uint32_t index = component_detail::NextTypeIndex();

  template <class T>
  static ComponentType& Of();
};

// Base of every component. The engine calls the lifecycle functions below in
// this order; each has an empty default:
//   Awake        once, when the object is first active in the scene
//   OnEnable     each time the component becomes enabled and active
//   Start        once, before its first Update (per-type execution order)
//   FixedUpdate  every physics step, before the step
//   Update       every frame
//   LateUpdate   every frame, after tweens
//   OnTrigger*/OnCollision*  after the physics step that found the contact
//   OnApplicationPause(paused)  when the app goes to background or returns
//   OnDisable    each time it stops being enabled and active
//   OnDestroy    once, before it is deleted
// Overrides must be public so the engine can see them.
class Component : public Object {
 public:
  Component() = default;
  Component(const Component& other);
  Component& operator=(const Component&) = delete;
  ~Component() override;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerStay(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}
  virtual void OnCollisionStay(const Collision& /*collision*/) {}
  virtual void OnCollisionExit(const Collision& /*collision*/) {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;
  Scene& scene() const;
  const ComponentType& Type() const { return *type_; }

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, and its object active in the scene.
  bool IsActiveAndEnabled() const;
  // Destroy() was called on it; it goes at the end of the frame.
  bool IsDestroyed() const { return destroyed_; }

  // Starts a routine owned by this component; it runs at once up to its first
  // wait. Stopped when the component is disabled or its object deactivated or
  // destroyed.
  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();

  template <class T>
  T* GetComponent() const;

 private:
  friend class GameObject;
  friend class Scene;

  GameObject* gameObject_ = nullptr;
  const ComponentType* type_ = nullptr;
  uint64_t creationSeq_ = 0;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool running_ = false;  // OnEnable called and OnDisable not yet
  bool startQueued_ = false;
  bool destroyed_ = false;
  bool inRoom_ = false;  // built in its object's allocation, not on its own
};

namespace component_detail {
template <class T>
constexpr uint8_t CallsOf() {
  uint8_t m = kCallNone;
  if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) m |= kCallUpdate;
  if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) m |= kCallFixedUpdate;
  if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) m |= kCallLateUpdate;
  if constexpr (!std::is_same_v<decltype(&T::Start), void (Component::*)()>) m |= kCallStart;
  if constexpr (!std::is_same_v<decltype(&T::OnTriggerStay), void (Component::*)(Collider&)> ||
                !std::is_same_v<decltype(&T::OnCollisionStay), void (Component::*)(const Collision&)>)
    m |= kCallStay;
  if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter), void (Component::*)(Collider&)> ||
                !std::is_same_v<decltype(&T::OnTriggerExit), void (Component::*)(Collider&)> ||
                !std::is_same_v<decltype(&T::OnCollisionEnter), void (Component::*)(const Collision&)> ||
                !std::is_same_v<decltype(&T::OnCollisionExit), void (Component::*)(const Collision&)>)
    m |= kCallContact;
  return m;
}

template <class T>
constexpr uint8_t WakesOf() {
  uint8_t m = kWakeNone;
  if constexpr (!std::is_same_v<decltype(&T::Awake), void (Component::*)()>) m |= kWakeAwake;
  if constexpr (!std::is_same_v<decltype(&T::OnEnable), void (Component::*)()>) m |= kWakeOnEnable;
  return m;
}

std::string TypeNameOf(const std::type_info& info);
}  // namespace component_detail

template <class T>
ComponentType& ComponentType::Of() {
  static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
  static ComponentType type = [] {
    ComponentType t;
    t.name = component_detail::TypeNameOf(typeid(T));
    t.calls = component_detail::CallsOf<T>();
    t.wakes = component_detail::WakesOf<T>();
    if constexpr (std::is_copy_constructible_v<T>) {
      t.clone = [](const Component& c) -> std::unique_ptr<Component> {
        return std::make_unique<T>(static_cast<const T&>(c));
      };
      t.cloneAt = [](const Component& c, void* at) -> Component* { return new (at) T(static_cast<const T&>(c)); };
      t.size = sizeof(T);
      t.align = alignof(T);
    }
    if constexpr (std::is_default_constructible_v<T>)
      t.create = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
    return t;
  }();
  return type;
}

}  // namespace engine
