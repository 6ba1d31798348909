/*
 * Runs one object's life in its scene: the components it owns, its tag and layer, and whether it
 * is active. Changes of its own switch or its parent meet in RefreshActiveInHierarchy, which walks
 * the subtree through Activate or Deactivate while the scene is told which components to enable or
 * disable. Copied components can live in spare memory right behind the object, measured by
 * RoomForCopy and filled by CopyIntoRoom.
 */
#include "engine/core/GameObject.h"

#include <cassert>
#include <memory>

#include "engine/core/ProjectSettings.h"
#include "engine/core/Scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name)
    : scene_(&scene), creationSeq_(scene.NextSeq()), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() {
  // A component in the room is ended here and its memory goes with the
  // object's; the list's pointers must not free it.
  for (auto& c : components_) {
    if (c->inRoom_) {
      std::destroy_at(c.release());
    } else {
      c.reset();
    }
  }
}

namespace {
constexpr size_t kRoomAlign = __STDCPP_DEFAULT_NEW_ALIGNMENT__;

// Offsets in the room can promise no stricter alignment than the block itself has, so over-aligned
// types are cloned on their own.
bool FitsRoom(const ComponentType& type) { return type.cloneAt && type.align <= kRoomAlign; }
// Needs a power of two: 20 with align 16 gives 35 & ~15 = 32.
size_t AlignUp(size_t at, size_t align) { return (at + align - 1) & ~(align - 1); }
}  // namespace

// Must add up sizes by the same steps as CopyIntoRoom, or copies would run past the block.
size_t GameObject::RoomForCopy() const {
  size_t used = sizeof(GameObject);
  for (const auto& c : components_)
    if (!c->destroyed_ && FitsRoom(*c->type_)) used = AlignUp(used, c->type_->align) + c->type_->size;
  return used - sizeof(GameObject);
}

// used is an offset from the start of this object, not of the room. The returned pointer must end
// up in components_, since plain deletion would free memory inside the object's block.
std::unique_ptr<Component> GameObject::CopyIntoRoom(const Component& original, size_t& used) {
  const ComponentType& type = *original.type_;
  if (!FitsRoom(type)) return type.clone(original);
  used = AlignUp(used, type.align);
  Component* c = type.cloneAt(original, reinterpret_cast<char*>(this) + used);
  used += type.size;
  c->inRoom_ = true;
  return std::unique_ptr<Component>(c);
}

const std::string& GameObject::Tag() const { return ProjectSettings::TagName(tag_); }

void GameObject::SetTag(std::string_view tag) {
  int index = ProjectSettings::TagIndex(tag);
  assert(index >= 0 && "SetTag: the tag is not in the project's tag table (assets/settings/project.json)");
  if (index >= 0) tag_ = index;
}

bool GameObject::CompareTag(std::string_view tag) const { return ProjectSettings::TagName(tag_) == tag; }

void GameObject::SetLayer(int layer) {
  assert(layer >= 0 && layer < ProjectSettings::kLayerCount && "layers are 0..31");
  if (layer == layer_) return;
  layer_ = layer;
  OnWorldPoseChanged();  // mirroring systems re-read the layer too
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component, const ComponentType& type) {
  assert(!destroyed_ && "AddComponent on a destroyed object");
  Component* c = component.get();
  c->gameObject_ = this;
  c->type_ = &type;
  c->creationSeq_ = scene_->NextSeq();
  PushComponent(std::move(component));
  if (activeInHierarchy_) {
    c->awoken_ = true;
    c->Awake();
    // Awake may have disabled or destroyed the component or deactivated the object, so all three
    // are checked again.
    if (c->enabled_ && activeInHierarchy_ && !c->destroyed_) scene_->OnComponentEnabled(*c);
  }
  return c;
}

void GameObject::PushComponent(std::unique_ptr<Component> component) {
  assert(component->type_ && "a component's type is set before it joins its object");
  // The index is written before the push, while the size is still the new component's position.
  if (components_.size() < kTypesBeside) typesBeside_[components_.size()] = component->type_->index;
  components_.push_back(std::move(component));
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  RefreshActiveInHierarchy();
}

void GameObject::RefreshActiveInHierarchy() {
  Transform* parent = transform_.Parent();
  // An object with neither a root index nor a parent is detached and stays inactive, whatever
  // activeSelf_ says.
  bool adopted = rootIndex_ >= 0 || parent;
  bool shouldBe = adopted && activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_) && !destroyed_;
  if (shouldBe == activeInHierarchy_) return;
  if (shouldBe) {
    Activate();
  } else {
    Deactivate();
  }
}

// Parents enter before children: the object's components wake and enable,
// then each active child does the same.
void GameObject::Activate() {
  activeInHierarchy_ = true;
  // Walks by index because Awake may add components and move the vector's storage.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->destroyed_) continue;
    if (!c->awoken_) {
      c->awoken_ = true;
      if (c->Type().wakes & kWakeAwake) {
        c->Awake();
        if (!activeInHierarchy_) return;  // Awake deactivated its own object
      }
    }
    if (c->enabled_ && !c->running_) scene_->OnComponentEnabled(*c);
  }
  for (size_t i = 0; i < transform_.children_.size(); ++i) {
    if (!transform_.children_[i]) continue;
    GameObject& child = transform_.children_[i]->gameObject();
    if (child.activeSelf_ && !child.activeInHierarchy_ && !child.destroyed_) child.Activate();
  }
  OnWorldPoseChanged();
}

void GameObject::Deactivate() {
  // activeSelf_ of the children stays untouched, so a later Activate brings back just those
  // switched on themselves.
  activeInHierarchy_ = false;
  for (auto& c : components_)
    if (c->running_) scene_->OnComponentDisabled(*c);
  for (size_t i = 0; i < transform_.children_.size(); ++i) {
    if (!transform_.children_[i]) continue;
    GameObject& child = transform_.children_[i]->gameObject();
    if (child.activeInHierarchy_) child.Deactivate();
  }
  OnWorldPoseChanged();
}

// The queued flags keep an object that moves repeatedly from entering the same queue twice.
void GameObject::OnWorldPoseChanged() {
  if (poseListener_ && !poseQueued_) {
    poseQueued_ = true;
    scene_->QueuePoseChange(*this);
  }
  if (drawPoseListener_ && !drawPoseQueued_) {
    drawPoseQueued_ = true;
    scene_->QueueDrawPoseChange(*this);
  }
}

void GameObject::BeforeReparent() {
  if (!transform_.Parent()) scene_->RemoveRoot(*this);
}

void GameObject::AfterReparent() {
  // Joining the roots comes first, since the refresh treats an unadopted object as inactive.
  if (!transform_.Parent()) scene_->AdoptRoot(*this);
  RefreshActiveInHierarchy();
}

}  // namespace engine
