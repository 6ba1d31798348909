#include "engine/core/Transform.h"

#include <algorithm>
#include <cassert>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"

namespace engine {

void Transform::MarkWorldDirty() {
  worldDirty_ = true;
  inverseDirty_ = true;
  positionDirty_ = true;
  rotationDirty_ = true;
  inverseRotationDirty_ = true;
  ++worldVersion_;
  owner_->OnWorldPoseChanged();
  for (Transform* c : children_)
    if (c) c->MarkWorldDirty();
}

void Transform::SetLocalPosition(const glm::vec3& p) {
  localPosition_ = p;
  MarkWorldDirty();
}

void Transform::SetLocalRotation(const glm::quat& r) {
  localRotation_ = r;
  MarkWorldDirty();
}

void Transform::SetLocalScale(const glm::vec3& s) {
  localScale_ = s;
  MarkWorldDirty();
}

void Transform::SetLocalPose(const glm::vec3& p, const glm::quat& r, const glm::vec3& s) {
  localPosition_ = p;
  localRotation_ = r;
  localScale_ = s;
  MarkWorldDirty();
}

const glm::mat4& Transform::LocalToWorld() const {
  if (worldDirty_) {
    glm::mat4 local = glm::translate(glm::mat4(1), localPosition_) * glm::mat4_cast(localRotation_) *
                      glm::scale(glm::mat4(1), localScale_);
    localToWorld_ = parent_ ? parent_->LocalToWorld() * local : local;
    worldDirty_ = false;
  }
  return localToWorld_;
}

// Cached: a parent's inverse serves every child placed under it.
const glm::mat4& Transform::WorldToLocal() const {
  if (inverseDirty_ || worldDirty_) {
    worldToLocal_ = glm::inverse(LocalToWorld());
    inverseDirty_ = false;
  }
  return worldToLocal_;
}

glm::vec3 Transform::WorldPositionNow() const {
  if (!worldDirty_) {
    worldPosition_ = glm::vec3(localToWorld_[3]);
  } else {
    // Only the last column of parent * local, summed in the order of the
    // full product (so the same value LocalToWorld()[3] gives): the local
    // matrix's last column is (localPosition_, 1). The rest of the matrix
    // waits until someone needs it; a layout only needs the positions.
    const glm::mat4& p = parent_->LocalToWorld();
    worldPosition_ =
        glm::vec3(p[0] * localPosition_.x + p[1] * localPosition_.y + p[2] * localPosition_.z + p[3] * 1.0f);
  }
  positionDirty_ = false;
  return worldPosition_;
}

glm::quat Transform::WorldRotationNow() const {
  worldRotation_ = glm::normalize(parent_->Rotation() * localRotation_);
  rotationDirty_ = false;
  return worldRotation_;
}

const glm::quat& Transform::InverseRotation() const {
  if (inverseRotationDirty_) {
    inverseRotation_ = glm::inverse(Rotation());
    inverseRotationDirty_ = false;
  }
  return inverseRotation_;
}

glm::vec3 Transform::LossyScale() const {
  if (!parent_) return localScale_;
  return parent_->LossyScale() * localScale_;
}

void Transform::SetPosition(const glm::vec3& p) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  MarkWorldDirty();
}

void Transform::SetRotation(const glm::quat& r) {
  localRotation_ = parent_ ? glm::normalize(parent_->InverseRotation() * r) : r;
  MarkWorldDirty();
}

void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& r) {
  if (parent_) {
    localPosition_ = parent_->InverseTransformPoint(p);
    localRotation_ = glm::normalize(parent_->InverseRotation() * r);
    MarkWorldDirty();
    // Whoever places an object reads its world pose next (the physics
    // world, straight after a layout): worked out now, while it is at hand.
    WorldPositionNow();
    WorldRotationNow();
    return;
  }
  localPosition_ = p;
  localRotation_ = r;
  MarkWorldDirty();
}

Transform::ChildPlacer::ChildPlacer(Transform& parent)
    : parent_(parent),
      localToWorld_(parent.LocalToWorld()),
      worldToLocal_(parent.WorldToLocal()),
      rotation_(parent.Rotation()),
      inverseRotation_(parent.InverseRotation()),
      lossyScale_(parent.LossyScale()),
      version_(parent.WorldVersion()) {}

void Transform::ChildPlacer::Place(Transform& child, const glm::vec3& position, const glm::quat& rotation) const {
  assert(child.parent_ == &parent_ && "ChildPlacer::Place takes a child of the placer's parent");
  SetPose(child, position, rotation);
}

// At the root the world pose is the local one, so SetParent would start from
// exactly position, rotation and the local scale.
void Transform::ChildPlacer::Adopt(Transform& object, const glm::vec3& position, const glm::quat& rotation) const {
  assert(!object.parent_ && "ChildPlacer::Adopt takes an object at the scene root");
  assert((&parent_.gameObject().GetScene() == &object.gameObject().GetScene()) &&
         "objects can only be parented within one scene");
  object.owner_->BeforeReparent();
  object.parent_ = &parent_;
  parent_.AddChild(&object);
  object.localScale_ = object.localScale_ / lossyScale_;
  SetPose(object, position, rotation);
  object.owner_->AfterReparent();
}

// The arithmetic of SetPositionAndRotation under a parent, step for step,
// with the parent's values from the placer; the world pose is worked out at
// once, as there.
void Transform::ChildPlacer::SetPose(Transform& child, const glm::vec3& position, const glm::quat& rotation) const {
  assert(parent_.WorldVersion() == version_ && "the parent moved since the ChildPlacer was made");
  child.localPosition_ = glm::vec3(worldToLocal_ * glm::vec4(position, 1));
  child.localRotation_ = glm::normalize(inverseRotation_ * rotation);
  child.MarkWorldDirty();
  const glm::vec3& local = child.localPosition_;
  const glm::mat4& p = localToWorld_;
  child.worldPosition_ = glm::vec3(p[0] * local.x + p[1] * local.y + p[2] * local.z + p[3] * 1.0f);
  child.positionDirty_ = false;
  child.worldRotation_ = glm::normalize(rotation_ * child.localRotation_);
  child.rotationDirty_ = false;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
  return glm::vec3(LocalToWorld() * glm::vec4(local, 1));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
  return glm::vec3(WorldToLocal() * glm::vec4(world, 1));
}

glm::vec3 Transform::TransformDirection(const glm::vec3& local) const { return Rotation() * local; }

glm::vec3 Transform::Forward() const { return Rotation() * math::kForward; }
glm::vec3 Transform::Right() const { return Rotation() * math::kRight; }
glm::vec3 Transform::Up() const { return Rotation() * math::kUp; }

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

void Transform::AddChild(Transform* child) {
  child->siblingIndex_ = static_cast<uint32_t>(children_.size());
  children_.push_back(child);
}

void Transform::RemoveChild(Transform* child) {
  assert(child->siblingIndex_ < children_.size() && children_[child->siblingIndex_] == child &&
         "RemoveChild takes a child of this transform");
  children_[child->siblingIndex_] = nullptr;
  ++childHoles_;
  if (childHoles_ > 64 && childHoles_ * 2 > children_.size()) CompactChildrenNow();
}

void Transform::CompactChildrenNow() const {
  std::erase(children_, nullptr);
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->siblingIndex_ = static_cast<uint32_t>(i);
  childHoles_ = 0;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  assert((!parent || !parent->IsChildOf(*this)) && "SetParent would make an object its own ancestor");
  assert((!parent || &parent->gameObject().GetScene() == &owner_->GetScene()) &&
         "objects can only be parented within one scene");
  glm::vec3 worldPos{}, worldScale{};
  glm::quat worldRot{};
  if (worldPositionStays) {
    worldPos = Position();
    worldRot = Rotation();
    worldScale = LossyScale();
  }
  owner_->BeforeReparent();
  if (parent_) parent_->RemoveChild(this);
  parent_ = parent;
  if (parent_) parent_->AddChild(this);
  if (worldPositionStays) {
    if (parent_) {
      localPosition_ = parent_->InverseTransformPoint(worldPos);
      localRotation_ = glm::normalize(parent_->InverseRotation() * worldRot);
      localScale_ = worldScale / parent_->LossyScale();
    } else {
      localPosition_ = worldPos;
      localRotation_ = worldRot;
      localScale_ = worldScale;
    }
  }
  MarkWorldDirty();
  owner_->AfterReparent();
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : cur->Children())
      if (c->gameObject().Name() == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(cur);
}

}  // namespace engine
