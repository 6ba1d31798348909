#pragma once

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

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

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

  Scene* scene_;
  std::string name_;
  Transform transform_;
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
  int32_t rootIndex_ = -1;
  int32_t sceneIndex_ = -1;
  uint64_t creationSeq_ = 0;
};

namespace component_detail {
// Whether a component is a T, answered by dynamic_cast once per component
// type and remembered: lookups run per leaf in layouts of thousands. What a
// type is does not change between engine contexts, so the list is
// process-wide.
template <class T>
T* As(Component& c) {
  if constexpr (std::is_base_of_v<Component, T>) {
    static std::vector<std::pair<const ComponentType*, bool>> known;
    const ComponentType* type = &c.Type();
    for (const auto& [k, is] : known)
      if (k == type) return is ? static_cast<T*>(&c) : nullptr;
    T* t = dynamic_cast<T*>(&c);
    known.emplace_back(type, t != nullptr);
    return t;
  } else {
    return dynamic_cast<T*>(&c);
  }
}
}  // namespace component_detail

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
  auto component = std::make_unique<T>(std::forward<Args>(args)...);
  return static_cast<T*>(AddComponent(std::move(component), ComponentType::Of<T>()));
}

template <class T>
T* GameObject::GetComponent() const {
  for (const auto& c : components_)
    if (!c->destroyed_)
      if (T* t = component_detail::As<T>(*c)) return t;
  return nullptr;
}

template <class T>
void GameObject::GetComponents(std::vector<T*>& out) const {
  for (const auto& c : components_)
    if (!c->destroyed_)
      if (T* t = component_detail::As<T>(*c)) out.push_back(t);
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
