#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;

// A scene object: a name (not unique), a tag, a layer, an active flag, a
// static flag, a transform in the hierarchy and its components. Owned by its
// scene; refer to it across frames with Handle<GameObject>.
class GameObject final : public Object {
 public:
  GameObject(Scene& scene, std::string name);
  ~GameObject() override;
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  // A copy is made with room for its components behind it, so that the
  // object and what it holds are one allocation, side by side in memory: a
  // layout wakes thousands of fresh copies, and scattered components made
  // each first read a cache miss.
  struct Room {
    size_t bytes;
  };
  static void* operator new(size_t size) { return ::operator new(size); }
  static void* operator new(size_t size, Room room) { return ::operator new(size + room.bytes); }
  static void operator delete(void* p) { ::operator delete(p); }
  static void operator delete(void* p, Room) { ::operator delete(p); }
  // The room a copy of this object takes for its live components.
  size_t RoomForCopy() const;

  const std::string& Name() const { return name_; }
  // By reference too: a layout names thousands of leaves from a few shared
  // names, and a copy straight into the old name's room is all it takes.
  void SetName(const std::string& name) { name_ = name; }
  void SetName(std::string&& name) { name_ = std::move(name); }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene& GetScene() const { return *scene_; }

  bool ActiveSelf() const { return activeSelf_; }
  // Its own flag and every ancestor's.
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  const std::string& Tag() const;
  int TagIndex() const { return tag_; }
  // Asserts that the tag exists in the project's tag table.
  void SetTag(std::string_view tag);
  void SetTagIndex(int tag) { tag_ = tag; }
  bool CompareTag(std::string_view tag) const;

  int Layer() const { return layer_; }
  void SetLayer(int layer);

  bool IsStatic() const { return static_; }
  void SetStatic(bool isStatic) { static_ = isStatic; }

  // True once Destroy has been requested; the object goes at the end of the frame.
  bool IsDestroyed() const { return destroyed_; }

  template <class T, class... Args>
  T* AddComponent(Args&&... args);
  // Adds an already built component (used by document loading and cloning).
  Component* AddComponent(std::unique_ptr<Component> component, const ComponentType& type);

  template <class T>
  T* GetComponent() const;
  template <class T>
  void GetComponents(std::vector<T*>& out) const;
  // This object first, then its descendants in hierarchy order.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  // This object, then its ancestors.
  template <class T>
  T* GetComponentInParent() const;

  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  // Called by Transform when the world pose of this object changed.
  void OnWorldPoseChanged();

  // Systems that mirror this object (physics) ask to hear about pose changes.
  void SetPoseListener(bool listening) { poseListener_ = listening; }
  // Drawing keeps a queue of its own for the renderers it batches, drained
  // once per drawn frame (the physics queue is drained per step).
  void SetDrawPoseListener(bool listening) { drawPoseListener_ = listening; }

 private:
  friend class Transform;
  friend class Scene;
  void BeforeReparent();
  void AfterReparent();
  void RefreshActiveInHierarchy();
  void Activate();
  void Deactivate();
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const;
  // Appends a component whose type is set; the list's only way to grow.
  void PushComponent(std::unique_ptr<Component> component);
  // Copies a component into this object's room at `used` (bytes from the
  // object's start, moved on past the copy), or on its own when its type
  // asks for more alignment than the allocation gives. Only for an object
  // made with the room RoomForCopy gave, filled in the same order.
  std::unique_ptr<Component> CopyIntoRoom(const Component& original, size_t& used);
  uint32_t TypeIndexOf(size_t i) const { return i < kTypesBeside ? typesBeside_[i] : components_[i]->Type().index; }
  // The component at i if it is a live T.
  template <class T>
  T* ComponentAs(size_t i) const;

  // What lookups and layouts read come first, near the object's start; the
  // name and the transform follow.
  Scene* scene_;
  std::vector<std::unique_ptr<Component>> components_;
  int tag_ = 0;
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // becomes true when the scene adopts it
  bool static_ = false;
  bool destroyed_ = false;
  bool poseListener_ = false;
  bool poseQueued_ = false;
  bool drawPoseListener_ = false;
  bool drawPoseQueued_ = false;
  // The type indices of the first components beside the list, so that a
  // lookup by type reads only the component it finds, not each one it passes.
  static constexpr size_t kTypesBeside = 4;
  std::array<uint32_t, kTypesBeside> typesBeside_{};
  int32_t rootIndex_ = -1;
  int32_t sceneIndex_ = -1;
  uint64_t creationSeq_ = 0;
  std::string name_;
  Transform transform_;
};

namespace component_detail {
// Whether a component type is a T, answered by dynamic_cast on a component of
// that type once (only then is the component read) and remembered in a table
// by the type's index: lookups run per leaf in layouts of thousands. What a
// type is does not change between engine contexts, so the table is
// process-wide. A type past the table is asked every time.
inline constexpr uint32_t kKnownTypes = 1024;
template <class T>
inline int8_t knownTypes[kKnownTypes] = {};  // 1: a T, -1: not, 0: not asked yet

template <class T>
bool IsA(uint32_t typeIndex, const std::unique_ptr<Component>& c) {
  if (typeIndex < kKnownTypes && knownTypes<T>[typeIndex] != 0) return knownTypes<T>[typeIndex] > 0;
  const bool is = dynamic_cast<T*>(c.get()) != nullptr;
  if (typeIndex < kKnownTypes) knownTypes<T>[typeIndex] = is ? 1 : -1;
  return is;
}
}  // namespace component_detail

template <class T>
T* GameObject::ComponentAs(size_t i) const {
  if constexpr (std::is_base_of_v<Component, T>) {
    // The type first: the component itself is read only when it is a T,
    // or the first time its type is asked about.
    if (!component_detail::IsA<T>(TypeIndexOf(i), components_[i])) return nullptr;
    Component* c = components_[i].get();
    // Components are destroyed only with their object, which is marked
    // first: on a live object none is, and the component need not be read.
    return destroyed_ && c->destroyed_ ? nullptr : static_cast<T*>(c);
  } else {
    Component* c = components_[i].get();
    return c->destroyed_ ? nullptr : dynamic_cast<T*>(c);
  }
}

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
  auto component = std::make_unique<T>(std::forward<Args>(args)...);
  return static_cast<T*>(AddComponent(std::move(component), ComponentType::Of<T>()));
}

template <class T>
T* GameObject::GetComponent() const {
  for (size_t i = 0; i < components_.size(); ++i)
    if (T* t = ComponentAs<T>(i)) return t;
  return nullptr;
}

template <class T>
void GameObject::GetComponents(std::vector<T*>& out) const {
  for (size_t i = 0; i < components_.size(); ++i)
    if (T* t = ComponentAs<T>(i)) out.push_back(t);
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (Transform* child : transform_.Children())
    if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
void GameObject::CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return;
  GetComponents<T>(out);
  for (Transform* child : transform_.Children()) child->gameObject().CollectInChildren<T>(out, includeInactive);
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  CollectInChildren<T>(out, includeInactive);
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const Transform* t = &transform_; t; t = t->Parent())
    if (T* c = t->gameObject().GetComponent<T>()) return c;
  return nullptr;
}

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}

}  // namespace engine
