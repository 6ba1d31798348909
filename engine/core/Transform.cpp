/*
 * Keeps the pose of an object relative to its parent as the stored truth and derives world
 * matrices, positions and rotations from it on demand. Setters write local values and then call
 * MarkWorldDirty, which invalidates the cached world values of the whole subtree and tells the
 * owning objects; getters recompute a cached value when its flag is set, pulling from the parent
 * first. World-space setters convert through the parent's inverse before storing. ChildPlacer does
 * the same arithmetic for many objects under one parent, reading the parent once and filling the
 * world caches directly. Parent links and child slots change together, between the owner's
 * BeforeReparent and AfterReparent calls.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cassert>

#include <glm/gtc/matrix_transform.hpp>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"

namespace engine {

// Runs down the subtree on each call, even if the flags are already set, so that worldVersion_ and
// the owner's notification register every change. Local values must be written before this call,
// because the owner is notified from inside it.
void Transform::MarkWorldDirty() {
  worldDirty_ = true;
  inverseDirty_ = true;
  positionDirty_ = true;
  rotationDirty_ = true;
  inverseRotationDirty_ = true;
  ++worldVersion_;
  owner_->OnWorldPoseChanged();
  // Removed children leave null slots until the list is compacted.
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

// Marks the subtree once, where three separate setters would walk it three times.
void Transform::SetLocalPose(const glm::vec3& p, const glm::quat& r, const glm::vec3& s) {
  localPosition_ = p;
  localRotation_ = r;
  localScale_ = s;
  MarkWorldDirty();
}

// The recursion brings dirty ancestors up to date first. Scale applies first, then rotation, then
// translation: with scale 2 and position (1,0,0), the local point (1,0,0) lands at (3,0,0) in the
// parent's space.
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

// A transform with a dirty matrix must have a parent here, since the second branch reads parent_
// without a test.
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

// Needs a parent. The rotation comes from the quaternion chain and not from the matrix, so scale
// cannot distort it; normalizing keeps rounding from building up along a deep chain.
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

// Multiplies scales component by component up the chain and ignores rotations, so under a rotated,
// unevenly scaled parent it does not describe the full matrix. It is not cached, so its cost grows
// with depth.
glm::vec3 Transform::LossyScale() const {
  if (!parent_) return localScale_;
  return parent_->LossyScale() * localScale_;
}

// With an unrotated parent at (10,0,0) of scale 2, the world position (14,0,0) is stored as local
// (2,0,0).
void Transform::SetPosition(const glm::vec3& p) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  MarkWorldDirty();
}

void Transform::SetRotation(const glm::quat& r) {
  // World rotation is parent times local, so the parent's inverse goes on the left. A root stores
  // r as given, without normalizing it.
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
    // Both calls must follow MarkWorldDirty, which would otherwise flag their results as stale
    // again.
    WorldRotationNow();
    return;
  }
  localPosition_ = p;
  localRotation_ = r;
  MarkWorldDirty();
}

// The flag covers this object alone: children moved along with it are notified through their own
// owners and can still be queued.
void Transform::SetPoseOfOwnBody(const glm::vec3& p, const glm::quat& r) {
  // Marked as queued while it moves, so that the move does not queue it;
  // already queued, it stays so.
  const bool queued = owner_->poseQueued_;
  owner_->poseQueued_ = true;
  SetPositionAndRotation(p, r);
  owner_->poseQueued_ = queued;
}

// Reads the parent's values once for use with many children. They hold only while the parent stays
// put, which is what version_ records; placing children marks the children and not the parent, so
// the placer stays valid between them. translationOnly_ is computed from other members, so it must
// stay declared after them.
Transform::ChildPlacer::ChildPlacer(Transform& parent)
    : parent_(parent),
      localToWorld_(parent.LocalToWorld()),
      worldToLocal_(parent.WorldToLocal()),
      rotation_(parent.Rotation()),
      inverseRotation_(parent.InverseRotation()),
      lossyScale_(parent.LossyScale()),
      version_(parent.WorldVersion()),
      translationOnly_(IsTranslation(localToWorld_) && IsTranslation(worldToLocal_) &&
                       rotation_ == glm::quat(1, 0, 0, 0) && inverseRotation_ == glm::quat(1, 0, 0, 0)) {}

// Compares exactly. A matrix that is off by a rounding error counts as general and takes the
// longer path, which handles translations as well.
bool Transform::ChildPlacer::IsTranslation(const glm::mat4& m) {
  return m[0] == glm::vec4(1, 0, 0, 0) && m[1] == glm::vec4(0, 1, 0, 0) && m[2] == glm::vec4(0, 0, 1, 0) &&
         m[3][3] == 1.0f;
}

void Transform::ChildPlacer::Place(Transform& child, const glm::vec3& position, const glm::quat& rotation) const {
  assert(child.parent_ == &parent_ && "ChildPlacer::Place takes a child of the placer's parent");
  Write(child, PoseOf(position, rotation));
}

void Transform::ChildPlacer::Adopt(Transform& object, const glm::vec3& position, const glm::quat& rotation) const {
  assert(!object.parent_ && "ChildPlacer::Adopt takes an object at the scene root");
  Join(object, PoseOf(position, rotation));
}

// Works in runs of 64 so the poses fit in a fixed array on the stack: 150 placements become runs
// of 64, 64 and 22.
void Transform::ChildPlacer::PlaceAll(std::span<const Placement> placements) const {
  constexpr size_t kRun = 64;
  Pose poses[kRun];
  for (size_t first = 0; first < placements.size(); first += kRun) {
    const std::span<const Placement> run = placements.subspan(first, std::min(kRun, placements.size() - first));
    PosesOf(run, poses);
    for (size_t i = 0; i < run.size(); ++i) {
      Transform& object = *run[i].object;
      // The parent is tested at the moment of writing, not beforehand. A root object listed twice
      // is therefore joined the first time and simply rewritten the second, and its last placement
      // wins.
      if (object.parent_ == &parent_) {
        Write(object, poses[i]);
      } else if (!object.parent_) {
        Join(object, poses[i]);
      } else {
        // Join does not release a slot in a former parent, so an object under another parent goes
        // through SetParent, which does. It is placed in the world first and then carried over
        // with that pose kept.
        object.SetPositionAndRotation(run[i].position, run[i].rotation);
        object.SetParent(&parent_, true);
      }
    }
  }
}

#if defined(__SSE2__)
namespace {
// Four lanes of PoseOf's arithmetic, operation for operation in its order;
// each lane's result is the scalar one to the bit (SSE rounds every lane as
// the scalar instructions do, square roots and divisions included).
struct Quat4 {
  // Lane k of the four registers together makes up quaternion k.
  __m128 w, x, y, z;
};

// The single left operand is repeated across the lanes. The terms must keep their grouping,
// because floating-point sums change with order and the results would no longer match the scalar
// path.
Quat4 Multiply(const glm::quat& a, const Quat4& q) {
  const __m128 aw = _mm_set1_ps(a.w), ax = _mm_set1_ps(a.x), ay = _mm_set1_ps(a.y), az = _mm_set1_ps(a.z);
  auto mul = [](__m128 l, __m128 r) { return _mm_mul_ps(l, r); };
  return {
      _mm_sub_ps(_mm_sub_ps(_mm_sub_ps(mul(aw, q.w), mul(ax, q.x)), mul(ay, q.y)), mul(az, q.z)),
      _mm_sub_ps(_mm_add_ps(_mm_add_ps(mul(aw, q.x), mul(ax, q.w)), mul(ay, q.z)), mul(az, q.y)),
      _mm_sub_ps(_mm_add_ps(_mm_add_ps(mul(aw, q.y), mul(ay, q.w)), mul(az, q.x)), mul(ax, q.z)),
      _mm_sub_ps(_mm_add_ps(_mm_add_ps(mul(aw, q.z), mul(az, q.w)), mul(ax, q.y)), mul(ay, q.x)),
  };
}

// glm::normalize: a zero (or NaN-free non-positive) length gives identity.
Quat4 Normalize(const Quat4& q) {
  const __m128 dot = _mm_add_ps(_mm_add_ps(_mm_mul_ps(q.w, q.w), _mm_mul_ps(q.x, q.x)),
                                _mm_add_ps(_mm_mul_ps(q.y, q.y), _mm_mul_ps(q.z, q.z)));
  const __m128 len = _mm_sqrt_ps(dot);
  // A zero length gives infinity here and NaN in the products; the mask below replaces those lanes
  // with (1,0,0,0). A NaN length fails the comparison and stays NaN.
  const __m128 oneOverLen = _mm_div_ps(_mm_set1_ps(1.0f), len);
  const __m128 identity = _mm_cmple_ps(len, _mm_setzero_ps());
  auto pick = [identity](__m128 ifIdentity, __m128 otherwise) {
    return _mm_or_ps(_mm_and_ps(identity, ifIdentity), _mm_andnot_ps(identity, otherwise));
  };
  return {pick(_mm_set1_ps(1.0f), _mm_mul_ps(q.w, oneOverLen)), pick(_mm_setzero_ps(), _mm_mul_ps(q.x, oneOverLen)),
          pick(_mm_setzero_ps(), _mm_mul_ps(q.y, oneOverLen)), pick(_mm_setzero_ps(), _mm_mul_ps(q.z, oneOverLen))};
}
}  // namespace
#endif

// Fills poses[i] for run[i], so poses needs room for run.size() entries. Groups of four go through
// SSE and the rest through PoseOf: a run of 22 has 20 and 2.
void Transform::ChildPlacer::PosesOf(std::span<const Placement> run, Pose* poses) const {
  size_t i = 0;
#if defined(__SSE2__)
  const glm::mat4& w = worldToLocal_;
  const glm::mat4& l = localToWorld_;
  for (; i + 4 <= run.size(); i += 4) {
    // Turns four placements into one row per component, so that each register holds the same
    // component of four objects.
    alignas(16) float lane[7][4];
    for (size_t k = 0; k < 4; ++k) {
      const Placement& p = run[i + k];
      lane[0][k] = p.position.x, lane[1][k] = p.position.y, lane[2][k] = p.position.z;
      lane[3][k] = p.rotation.w, lane[4][k] = p.rotation.x, lane[5][k] = p.rotation.y, lane[6][k] = p.rotation.z;
    }
    const __m128 p[3] = {_mm_load_ps(lane[0]), _mm_load_ps(lane[1]), _mm_load_ps(lane[2])};
    const Quat4 rotation{_mm_load_ps(lane[3]), _mm_load_ps(lane[4]), _mm_load_ps(lane[5]), _mm_load_ps(lane[6])};
    __m128 local[3], world[3];
    Quat4 localRotation, worldRotation;
    if (translationOnly_) {
      // The products below with the parent's ones and zeros, left out: the
      // same sums, but for the sign of a zero.
      for (int c = 0; c < 3; ++c) {
        // With the parent at (10,0,0), w[3][0] is -10: a requested x of 12 gives local 2, and
        // adding l[3][0] gives world 12 again.
        local[c] = _mm_add_ps(p[c], _mm_set1_ps(w[3][c]));
        world[c] = _mm_add_ps(local[c], _mm_set1_ps(l[3][c]));
      }
      localRotation = Normalize(rotation);
      // Normalized a second time because PoseOf normalizes after each product; skipping it could
      // change the last bits.
      worldRotation = Normalize(localRotation);
    } else {
      // worldToLocal_ * (position, 1): (m0 x + m1 y) + (m2 z + m3 1), as glm sums it.
      for (int c = 0; c < 3; ++c)
        local[c] =
            _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(w[0][c]), p[0]), _mm_mul_ps(_mm_set1_ps(w[1][c]), p[1])),
                       _mm_add_ps(_mm_mul_ps(_mm_set1_ps(w[2][c]), p[2]), _mm_set1_ps(w[3][c] * 1.0f)));
      // localToWorld_ columns times the local position, summed left to right.
      for (int c = 0; c < 3; ++c)
        world[c] = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(l[0][c]), local[0]),
                                                    _mm_mul_ps(_mm_set1_ps(l[1][c]), local[1])),
                                         _mm_mul_ps(_mm_set1_ps(l[2][c]), local[2])),
                              _mm_set1_ps(l[3][c] * 1.0f));
      localRotation = Normalize(Multiply(inverseRotation_, rotation));
      worldRotation = Normalize(Multiply(rotation_, localRotation));
    }
    alignas(16) float out[14][4];
    const __m128 all[14] = {local[0],        local[1],        local[2],        world[0],        world[1],
                            world[2],        localRotation.w, localRotation.x, localRotation.y, localRotation.z,
                            worldRotation.w, worldRotation.x, worldRotation.y, worldRotation.z};
    for (int v = 0; v < 14; ++v) _mm_store_ps(out[v], all[v]);
    for (size_t k = 0; k < 4; ++k) {
      Pose& pose = poses[i + k];
      pose.local = {out[0][k], out[1][k], out[2][k]};
      pose.world = {out[3][k], out[4][k], out[5][k]};
      pose.localRotation = glm::quat(out[6][k], out[7][k], out[8][k], out[9][k]);
      pose.worldRotation = glm::quat(out[10][k], out[11][k], out[12][k], out[13][k]);
    }
  }
#endif
  // Takes the last zero to three placements, or the whole run without SSE2.
  for (; i < run.size(); ++i) poses[i] = PoseOf(run[i].position, run[i].rotation);
}

// The arithmetic of SetPositionAndRotation under a parent, step for step,
// with the parent's values from the placer; the world pose is worked out at
// once, as there.
Transform::ChildPlacer::Pose Transform::ChildPlacer::PoseOf(const glm::vec3& position,
                                                            const glm::quat& rotation) const {
  assert(parent_.WorldVersion() == version_ && "the parent moved since the ChildPlacer was made");
  Pose pose;
  pose.local = glm::vec3(worldToLocal_ * glm::vec4(position, 1));
  pose.localRotation = glm::normalize(inverseRotation_ * rotation);
  const glm::mat4& p = localToWorld_;
  // Worked out from the rounded local position instead of copying the requested one, so the cached
  // value agrees with what the child's own getters would compute later.
  pose.world = glm::vec3(p[0] * pose.local.x + p[1] * pose.local.y + p[2] * pose.local.z + p[3] * 1.0f);
  pose.worldRotation = glm::normalize(rotation_ * pose.localRotation);
  return pose;
}

// Everything from values in hand: read back from the child after
// MarkWorldDirty's calls, a fresh local pose stalls on the stores that just
// wrote it.
void Transform::ChildPlacer::Write(Transform& child, const Pose& pose) const {
  child.localPosition_ = pose.local;
  child.localRotation_ = pose.localRotation;
  // Must stand between the local and the world writes: it notifies the owner, who may read the new
  // local pose, and it sets the two flags cleared below. The matrix and inverse flags stay set, so
  // those are built when first asked for.
  child.MarkWorldDirty();
  child.worldPosition_ = pose.world;
  child.positionDirty_ = false;
  child.worldRotation_ = pose.worldRotation;
  child.rotationDirty_ = false;
}

// At the root the world pose is the local one, so SetParent would start from
// exactly the placed pose and the local scale.
void Transform::ChildPlacer::Join(Transform& object, const Pose& pose) const {
  assert((&parent_.gameObject().GetScene() == &object.gameObject().GetScene()) &&
         "objects can only be parented within one scene");
  object.owner_->BeforeReparent();
  object.parent_ = &parent_;
  parent_.AddChild(&object);
  // Dividing by the parent's scale keeps the object's world scale, which needs non-zero parent
  // components. It precedes Write so that the dirty marking covers the new scale too.
  object.localScale_ = object.localScale_ / lossyScale_;
  Write(object, pose);
  object.owner_->AfterReparent();
}

// The fourth component 1 makes the translation apply.
glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
  return glm::vec3(LocalToWorld() * glm::vec4(local, 1));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
  return glm::vec3(WorldToLocal() * glm::vec4(world, 1));
}

// Rotates only: neither scale nor translation applies, so the length is kept.
glm::vec3 Transform::TransformDirection(const glm::vec3& local) const { return Rotation() * local; }

glm::vec3 Transform::Forward() const { return Rotation() * math::kForward; }
glm::vec3 Transform::Right() const { return Rotation() * math::kRight; }
glm::vec3 Transform::Up() const { return Rotation() * math::kUp; }

// A transform counts as a child of itself, which lets the assertion in SetParent reject making an
// object its own parent.
bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

// The index is a slot number that counts holes: after slots A, null, C the new child gets 3.
// Callers set the child's parent_ themselves.
void Transform::AddChild(Transform* child) {
  child->siblingIndex_ = static_cast<uint32_t>(children_.size());
  children_.push_back(child);
}

void Transform::RemoveChild(Transform* child) {
  assert(child->siblingIndex_ < children_.size() && children_[child->siblingIndex_] == child &&
         "RemoveChild takes a child of this transform");
  // Leaving a hole keeps the siblings' indices valid and makes removal cheap. Compaction waits
  // until there are more than 64 holes and they exceed half the slots: 65 holes in 129 slots
  // trigger it, in 130 they do not.
  children_[child->siblingIndex_] = nullptr;
  ++childHoles_;
  if (childHoles_ > 64 && childHoles_ * 2 > children_.size()) CompactChildrenNow();
}

// Keeps the order of the children and renumbers them, since RemoveChild finds its slot by
// siblingIndex_.
void Transform::CompactChildrenNow() const {
  std::erase(children_, nullptr);
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->siblingIndex_ = static_cast<uint32_t>(i);
  childHoles_ = 0;
}

// Without worldPositionStays the local values stay as they are and the object moves with its new
// parent's frame. Setting the current parent again does nothing, not even the owner's callbacks.
void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  // A cycle would make MarkWorldDirty and the walks up the parents run without end.
  assert((!parent || !parent->IsChildOf(*this)) && "SetParent would make an object its own ancestor");
  assert((!parent || &parent->gameObject().GetScene() == &owner_->GetScene()) &&
         "objects can only be parented within one scene");
  glm::vec3 worldPos{}, worldScale{};
  glm::quat worldRot{};
  // The world pose has to be read before the links change, while it still derives from the old
  // parent.
  if (worldPositionStays) {
    worldPos = Position();
    worldRot = Rotation();
    worldScale = LossyScale();
  }
  owner_->BeforeReparent();
  // Removal comes first because AddChild overwrites the siblingIndex_ that RemoveChild uses.
  if (parent_) parent_->RemoveChild(this);
  parent_ = parent;
  if (parent_) parent_->AddChild(this);
  if (worldPositionStays) {
    if (parent_) {
      localPosition_ = parent_->InverseTransformPoint(worldPos);
      localRotation_ = glm::normalize(parent_->InverseRotation() * worldRot);
      // A world scale of 6 under a parent of scale 2 is stored as 3.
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

// Descends one name per step, taking the first child that matches and never backtracking to a
// later sibling of the same name. An empty path returns this transform; a missing name returns
// nullptr.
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
    // For "a/b" the first step matches "a" and leaves "b"; the second finds no slash, matches "b"
    // and leaves an empty path, which ends the loop.
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(cur);
}

}  // namespace engine
