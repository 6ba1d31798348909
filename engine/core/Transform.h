#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class GameObject;

// Position, rotation and scale of a scene object relative to its parent, and
// its place in the hierarchy. World values are derived lazily and cached.
class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return *owner_; }

  const glm::vec3& LocalPosition() const { return localPosition_; }
  const glm::quat& LocalRotation() const { return localRotation_; }
  const glm::vec3& LocalScale() const { return localScale_; }
  void SetLocalPosition(const glm::vec3& p);
  void SetLocalRotation(const glm::quat& r);
  void SetLocalScale(const glm::vec3& s);
  void SetLocalPose(const glm::vec3& p, const glm::quat& r, const glm::vec3& s);

  glm::vec3 Position() const {
    if (!parent_) return localPosition_;
    return positionDirty_ ? WorldPositionNow() : worldPosition_;
  }
  glm::quat Rotation() const {
    if (!parent_) return localRotation_;
    return rotationDirty_ ? WorldRotationNow() : worldRotation_;
  }
  // World scale, ignoring any skew from rotated parents.
  glm::vec3 LossyScale() const;
  void SetPosition(const glm::vec3& p);
  void SetRotation(const glm::quat& r);
  void SetPositionAndRotation(const glm::vec3& p, const glm::quat& r);
  // SetPositionAndRotation for the physics write-back: the pose is the
  // object's own body's, so the object itself is not queued to have it
  // mirrored back into the physics world (its children, which follow it,
  // are, as are the drawing system's listeners).
  void SetPoseOfOwnBody(const glm::vec3& p, const glm::quat& r);

  const glm::mat4& LocalToWorld() const;
  const glm::mat4& WorldToLocal() const;
  glm::vec3 TransformPoint(const glm::vec3& local) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
  glm::vec3 TransformDirection(const glm::vec3& local) const;

  glm::vec3 Forward() const;  // world +Z of this object
  glm::vec3 Right() const;    // world +X
  glm::vec3 Up() const;       // world +Y

  Transform* Parent() const { return parent_; }
  // Re-parents under parent (nullptr: the scene root). With worldPositionStays
  // the world pose is kept and the local pose recomputed.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  const std::vector<Transform*>& Children() const {
    CompactChildren();
    return children_;
  }
  size_t ChildCount() const { return children_.size() - childHoles_; }
  Transform* Child(size_t i) const {
    CompactChildren();
    return children_[i];
  }
  // This object's place among its parent's children, Child(SiblingIndex())
  // being itself; 0 at the scene root.
  size_t SiblingIndex() const {
    if (!parent_) return 0;
    parent_->CompactChildren();
    return siblingIndex_;
  }
  bool IsChildOf(const Transform& ancestor) const;
  // Finds a descendant by a slash-separated path of names ("Box/Pivot").
  Transform* Find(std::string_view path) const;

  // Bumped whenever the world pose of this object changes, including through
  // a parent. Used by systems that mirror poses (physics, drawing).
  uint32_t WorldVersion() const { return worldVersion_; }

  // Places many children of one parent in a row (a layout of thousands): the
  // parent's world values are read once, not once per child. Only while the
  // parent and its ancestors stay where they are.
  class ChildPlacer {
   public:
    explicit ChildPlacer(Transform& parent);
    // SetPositionAndRotation on a child of the parent, to the bit.
    void Place(Transform& child, const glm::vec3& position, const glm::quat& rotation) const;
    // An object at the scene root placed at the world pose and moved under
    // the parent, keeping that pose and its scale: the values of
    // SetPositionAndRotation then SetParent(parent, true), to the bit.
    void Adopt(Transform& object, const glm::vec3& position, const glm::quat& rotation) const;

    // An object and the world pose to give it under the parent.
    struct Placement {
      Transform* object;
      glm::vec3 position;
      glm::quat rotation;
    };
    // Each in order as SetPositionAndRotation then SetParent(parent, true)
    // would place it: Place for a child, Adopt for a root object, those two
    // calls for a child of another parent. The poses are worked out four at
    // a time, a run of them before any is written, with every operation the
    // one-at-a-time arithmetic does and so the same bits.
    void PlaceAll(std::span<const Placement> placements) const;

   private:
    struct Pose {
      glm::vec3 local;
      glm::quat localRotation;
      glm::vec3 world;
      glm::quat worldRotation;
    };
    Pose PoseOf(const glm::vec3& position, const glm::quat& rotation) const;
    // PoseOf for each of a run, into poses.
    void PosesOf(std::span<const Placement> run, Pose* poses) const;
    void Write(Transform& child, const Pose& pose) const;
    // A root object moved under the parent at the pose.
    void Join(Transform& object, const Pose& pose) const;

    Transform& parent_;
    glm::mat4 localToWorld_;
    glm::mat4 worldToLocal_;
    glm::quat rotation_;
    glm::quat inverseRotation_;
    glm::vec3 lossyScale_;
    uint32_t version_;  // the parent's, to catch a parent that moved
    // The parent only moves its children (an area of leaves): no turn, no scale.
    bool translationOnly_;
    static bool IsTranslation(const glm::mat4& m);
  };

 private:
  friend class GameObject;
  friend class Scene;
  void MarkWorldDirty();
  // The world position and rotation worked out and remembered; Position()
  // and Rotation() answer from the cache while it holds.
  glm::vec3 WorldPositionNow() const;
  glm::quat WorldRotationNow() const;
  // The inverse of Rotation(), cached: one parent's serves every child placed under it.
  const glm::quat& InverseRotation() const;
  void AddChild(Transform* child);
  void RemoveChild(Transform* child);
  void CompactChildren() const {
    if (childHoles_ > 0) CompactChildrenNow();
  }
  void CompactChildrenNow() const;

  GameObject* owner_;
  Transform* parent_ = nullptr;
  // The pose and the world values read most, together: a layout writes the
  // local pose and the physics world reads the world pose straight after,
  // a few cache lines for thousands of leaves. The matrices come last.
  glm::vec3 localPosition_{0};
  glm::quat localRotation_{1, 0, 0, 0};
  glm::vec3 localScale_{1};
  mutable glm::vec3 worldPosition_{0};
  mutable glm::quat worldRotation_{1, 0, 0, 0};
  mutable bool positionDirty_ = true;
  mutable bool rotationDirty_ = true;
  mutable bool inverseRotationDirty_ = true;
  mutable bool worldDirty_ = true;
  mutable bool inverseDirty_ = true;
  uint32_t worldVersion_ = 0;
  // In order; a child that leaves is a hole (nullptr) until the list is read
  // from outside or the holes are many, so that collecting leaf after leaf
  // from an area of thousands costs the same as from an area of ten. Walks
  // inside the engine skip the holes.
  mutable std::vector<Transform*> children_;
  mutable uint32_t childHoles_ = 0;
  uint32_t siblingIndex_ = 0;  // place in the parent's children_, holes included
  mutable glm::quat inverseRotation_{1, 0, 0, 0};
  mutable glm::mat4 localToWorld_{1};
  mutable glm::mat4 worldToLocal_{1};
};

}  // namespace engine
