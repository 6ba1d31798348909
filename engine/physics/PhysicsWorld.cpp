/*
 * Keeps physics bodies in one array of slots and edits them through ids that pair a slot index
 * with a generation. A body is either a Bullet object owned by its slot or, for BulkStatic, a box
 * in a separate store that never enters Bullet's world. Public calls look the id up, change the
 * slot, then carry the change to whichever side holds the body. Bullet copies the layer filter
 * when an object enters its world, so changes to layer, trigger state or kind take an enabled body
 * out and put it back. Bullet objects also have their origin at the shape's centre, so poses are
 * converted on the way in and out.
 */
#include "engine/physics/PhysicsWorld.h"

#include <cassert>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Explosion.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine::physics {
namespace {

// Bullet lets a body fall asleep only after it has stayed below both speeds for a while; either
// one above its limit keeps it awake.
constexpr float kSleepLinear = 0.1f;   // m/s
constexpr float kSleepAngular = 0.1f;  // rad/s

// Drag means "the velocity shrinks by 1 / (1 + drag * dt) each step"; Bullet
// damps by (1 - damping)^dt, so match the two at the fixed step.
float DampingFor(float drag) {
  // Zero and negative drag both mean no damping, which also keeps the division below away from a
  // zero or negative base.
  if (drag <= 0.0f) return 0.0f;
  const float dt = Time::FixedDeltaTime();
  // With dt 0.02 and drag 1, one step should keep 1 / 1.02 = 0.9804 of the velocity. Raised to 1 /
  // dt = 50 that is 0.3715 per second, so the damping is 0.6285, and Bullet's 0.3715^0.02 gives
  // 0.9804 again. The result is tied to the fixed step in force when the body is built.
  return 1.0f - std::pow(1.0f / (1.0f + drag * dt), 1.0f / dt);
}

// Written as a positive test so that NaN, which fails every comparison, is refused along with
// zero, negative and infinite masses. The caller gets a usable mass either way; the warning is the
// only sign of the swap.
float ValidMass(float mass) {
  if (mass > 0.0f && std::isfinite(mass)) return mass;
  Log::Warning("Physics: a dynamic body needs a positive mass, not " + std::to_string(mass) +
               "; using 1");
  return 1.0f;
}

// Bullet returns the inertia through its second argument. It depends on both shape and mass, so it
// has to be worked out again whenever either changes.
btVector3 InertiaOf(btCollisionShape& shape, float mass) {
  btVector3 inertia(0, 0, 0);
  shape.calculateLocalInertia(mass, inertia);
  return inertia;
}

}  // namespace

// --- Impl: slots and world membership -------------------------------------------

PhysicsWorld::Impl::Impl()
    : dispatcher(&config), dynamics(&dispatcher, &broadphase, &solver, &config) {
  CapsuleCollisionAlgorithm::Register(dispatcher, capsulePairs);
  // Bullet's world and this struct each hold a gravity; they are made equal here and changed
  // together in SetGravity.
  world.setGravity(ToBt(gravity));
  // Bounds of sleeping and static objects stay put; moved ones are refreshed
  // one by one (SetPose), so thousands of statics cost nothing per step.
  world.setForceUpdateAllAabbs(false);
  // Six passes over the contacts, not Bullet's ten: a crowd's contacts are
  // mostly walkers side by side, settled in a few passes, and the four more
  // cost about 4% of a crowd's step.
  world.getSolverInfo().m_numIterations = 6;
  // With a callback installed, Bullet asks it alone whether two proxies may pair, in place of its
  // built-in group and mask test. It goes in before the first body so that no pair is formed
  // without it.
  world.getPairCache()->setOverlapFilterCallback(&filter);
  // Kinematic triggers do meet statics on purpose; silence Bullet's one-off
  // "static-static collision" warning for those pairs.
  dispatcher.setDispatcherFlags(dispatcher.getDispatcherFlags() |
                                btCollisionDispatcher::CD_STATIC_STATIC_REPORTED);
}

PhysicsWorld::Impl::~Impl() {
  // Bullet's world must not outlive-reference the objects the slots own.
  for (BodySlot& s : slots) {
    // Bulk boxes and disabled bodies are not in Bullet's world, so only slots marked inWorld have
    // anything to take out.
    if (s.inWorld) RemoveFromWorld(s);
  }
}

// Resolves an id to its slot, or null if the body is gone. Destroy raises the generation, so after
// slot 5 of generation 3 is destroyed, the old id {5, 3} no longer matches even when a new body
// lives there as {5, 4}. The pointer lasts only until slots grows: do not keep it across a
// creation.
BodySlot* PhysicsWorld::Impl::Find(BodyId id) {
  if (id.index >= slots.size()) return nullptr;
  BodySlot& s = slots[id.index];
  return (s.alive && s.generation == id.generation) ? &s : nullptr;
}

// The cast only shares the lookup; the other overload changes nothing.
const BodySlot* PhysicsWorld::Impl::Find(BodyId id) const {
  return const_cast<Impl*>(this)->Find(id);
}

// Hands out the slot freed last, or appends one when the free list is empty. Appending may move
// the whole array, so references to slots taken before this call may dangle after it; indices stay
// good.
uint32_t PhysicsWorld::Impl::AllocateSlot() {
  if (freeHead != BodyId::kNoIndex) {
    const uint32_t index = freeHead;
    freeHead = slots[index].nextFree;
    return index;
  }
  slots.emplace_back();
  return static_cast<uint32_t>(slots.size() - 1);
}

// Bullet's origin for a body is the shape's centre, not the body's position. With position (10, 0,
// 0), centre (0, 1, 0) and a quarter turn about Z, the rotated centre is (-1, 0, 0) and the origin
// lands at (9, 0, 0). The centre used is already scaled.
btTransform PhysicsWorld::Impl::ColliderTransform(const BodySlot& s, const glm::vec3& position,
                                                  const glm::quat& rotation) const {
  return btTransform(ToBt(rotation), ToBt(position + rotation * s.bullet->shape.center));
}

// The inverse of ColliderTransform: the rotated centre is subtracted from Bullet's origin. A bulk
// box returns the pose it was given; a Bullet body's rotation is rebuilt from a matrix, so it may
// differ from the one set by rounding or by the sign of the whole quaternion.
Pose PhysicsWorld::Impl::PoseOf(const BodySlot& s) const {
  if (s.kind == BodyKind::BulkStatic) return bulkParts[s.bulkIndex].pose;
  const btTransform& t = s.Object()->getWorldTransform();
  const glm::quat rotation = ToGlm(t.getRotation());
  // As GetPosition: a zero offset rotates to +0 in every component, so the
  // origin is the position to the bit, without the rotation.
  if (s.centred) return {ToGlm(t.getOrigin()), rotation};
  return {ToGlm(t.getOrigin()) - rotation * s.bullet->shape.center, rotation};
}

WorldShape PhysicsWorld::Impl::WorldShapeOf(const BodySlot& s) const {
  if (s.kind == BodyKind::BulkStatic) {
    WorldShape w;
    w.type = ShapeType::Box;
    w.box = BulkBoxOf(s);
    return w;
  }
  // The basis serves as the axes as it stands: no quaternion on the way.
  const btTransform& t = s.Object()->getWorldTransform();
  const btMatrix3x3& b = t.getBasis();
  const glm::mat3 axes(ToGlm(b.getColumn(0)), ToGlm(b.getColumn(1)), ToGlm(b.getColumn(2)));
  return PlaceShape(s.bullet->shape, ToGlm(t.getOrigin()), axes);
}

// Works from the stored pose and scaled extents, so it is right even for a box that has not been
// placed in the bulk store yet.
OrientedBox PhysicsWorld::Impl::BulkBoxOf(const BodySlot& s) const { return bulkParts[s.bulkIndex].Box(); }

// Makes the collision shape from the already scaled b.shape and replaces the one held before. An
// existing object still points at the old shape, so the caller must have it out of the world and
// hand it the new one, as SetScale does.
void PhysicsWorld::Impl::BuildShape(BodySlot& s) {
  BulletBody& b = *s.bullet;
  if (b.shape.type == ShapeType::Mesh && !b.mesh) {
    // No usable triangle: keep the body, as a speck of a box.
    b.shape.type = ShapeType::Box;
    // Only the scaled copy is turned into a box; shapeDesc still says Mesh. After a SetScale the
    // type is Mesh again, the mesh is still null, and this branch makes the same speck once more.
    b.shape.halfExtents = glm::vec3(0.001f);
  }
  b.collisionShape = BuildCollisionShape(b.shape, b.mesh.get());
}

// Builds the Bullet side of a slot but does not put it in the world; Enable does that. Kind, mass,
// trigger and gravity settings are read from the slot, so Create fills them in first.
void PhysicsWorld::Impl::BuildBulletBody(BodySlot& s, const BodyDesc& desc) {
  s.bullet = std::make_unique<BulletBody>();
  BulletBody& b = *s.bullet;
  b.shapeDesc = desc.shape;
  // The kept description serves later rescaling, which needs no vertices or indices: the triangles
  // are built once, below, from the caller's description.
  b.shapeDesc.vertices = {};
  b.shapeDesc.indices = {};
  b.shape = ScaleShape(desc.shape, desc.scale);
  // Remembers whether position and Bullet origin coincide. It must be refreshed wherever the
  // scaled shape changes, or position reads would skip an offset that exists.
  s.centred = b.shape.center == glm::vec3(0.0f);
  // The triangles are built unscaled; scale is applied to the shape around them, so a rescale need
  // not rebuild them.
  if (b.shape.type == ShapeType::Mesh) b.mesh = BuildTriangleMesh(desc.shape);
  BuildShape(s);
  const btTransform transform = ColliderTransform(s, desc.position, desc.rotation);
  // A static body is a plain collision object without a rigid body, so Rigid() is null for it and
  // every velocity or mass path has to allow for that.
  if (s.kind == BodyKind::Static) {
    b.object = std::make_unique<btCollisionObject>();
    b.object->setCollisionShape(b.collisionShape.get());
    b.object->setWorldTransform(transform);
    b.object->setFriction(desc.friction);
    b.object->setRestitution(desc.bounciness);
  } else {
    const bool dynamic = s.kind == BodyKind::Dynamic;
    // A kinematic body gets mass 0 in Bullet while the slot keeps its real mass for the day
    // SetKinematic turns it dynamic.
    const float mass = dynamic ? s.mass : 0.0f;
    const btVector3 inertia = dynamic ? InertiaOf(*b.collisionShape, mass) : btVector3(0, 0, 0);
    // The null is the motion state: without one, the object's own world transform is the only
    // place the pose lives, which is where PoseOf reads it and SetPose writes it.
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, b.collisionShape.get(), inertia);
    info.m_startWorldTransform = transform;
    info.m_friction = desc.friction;
    info.m_restitution = desc.bounciness;
    info.m_linearDamping = DampingFor(desc.linearDrag);
    info.m_angularDamping = DampingFor(desc.angularDrag);
    info.m_linearSleepingThreshold = kSleepLinear;
    info.m_angularSleepingThreshold = kSleepAngular;
    auto body = std::make_unique<btRigidBody>(info);
    body->setAngularFactor(btVector3(desc.freezeRotationX ? 0.0f : 1.0f,
                                     desc.freezeRotationY ? 0.0f : 1.0f,
                                     desc.freezeRotationZ ? 0.0f : 1.0f));
    // Turning about one world axis at most (a walker with X and Z frozen),
    // a body feels no gyroscopic torque along it: w x Iw is perpendicular
    // to w. Bullet would work it out every step only to find nothing.
    if (desc.freezeRotationX + desc.freezeRotationY + desc.freezeRotationZ >= 2) {
      body->setFlags(body->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
    }
    if (!dynamic) {
      // Mass 0 marks a body static in Bullet; a kinematic one must not be,
      // or the world would never derive its velocity from its moves.
      body->setCollisionFlags((body->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                              btCollisionObject::CF_KINEMATIC_OBJECT);
      // Bullet skips sleeping kinematic bodies when it derives velocities, so this one is never
      // allowed to sleep.
      body->setActivationState(DISABLE_DEACTIVATION);
    }
    b.object = std::move(body);
  }
  // The upcast gives null for a plain collision object. It has to come before ApplyGravityFlag,
  // which would otherwise find no body and leave gravity unset.
  s.rigid = btRigidBody::upcast(b.object.get());
  ApplyGravityFlag(s);  // reads the rigid body just kept
  if (s.isTrigger) {
    // Contacts are still found for the object, but the solver applies no push for them.
    b.object->setCollisionFlags(b.object->getCollisionFlags() |
                                btCollisionObject::CF_NO_CONTACT_RESPONSE);
  }
  // Leads from a Bullet object back to its slot. An index is stored rather than a pointer because
  // slots may move when the array grows.
  b.object->setUserIndex(static_cast<int>(&s - slots.data()));
}

// Brings the body's flag and gravity in line with s.useGravity and the world's gravity. Bullet
// turns the acceleration into a force using the current mass, so changes of mass or kind come
// before this call.
void PhysicsWorld::Impl::ApplyGravityFlag(BodySlot& s) {
  btRigidBody* rb = s.Rigid();
  if (!rb) return;
  if (s.useGravity) {
    rb->setFlags(rb->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    rb->setGravity(ToBt(gravity));
  } else {
    // The flag keeps addRigidBody and setGravity from handing it back.
    rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb->setGravity(btVector3(0, 0, 0));
  }
}

// Group and mask are copied into Bullet's proxy here. A later change to the layer or the matrix
// does not reach the body until it enters again through Reinsert.
void PhysicsWorld::Impl::AddToWorld(BodySlot& s) {
  const auto group = static_cast<int>(LayerMatrix::Bit(s.layer));
  const auto mask = static_cast<int>(layers.Mask(s.layer));
  if (btRigidBody* rb = s.Rigid()) {
    world.addRigidBody(rb, group, mask);
    // A body always enters awake, even if it was asleep when it left. A kinematic one keeps its
    // never-sleep state, which activate does not override.
    rb->activate(true);
  } else {
    world.addCollisionObject(s.Object(), group, mask);
    // A sleeping static keeps its bounds out of the per-step refresh.
    s.Object()->forceActivationState(ISLAND_SLEEPING);
  }
  s.inWorld = true;
  CastsStale(s);
}

// Leaves by the same route the body came in, chosen by whether it has a rigid body. It does not
// touch enabled or the probe list, so a short trip out and back keeps both.
void PhysicsWorld::Impl::RemoveFromWorld(BodySlot& s) {
  if (btRigidBody* rb = s.Rigid()) {
    world.removeRigidBody(rb);
  } else {
    world.removeCollisionObject(s.Object());
  }
  s.inWorld = false;
  CastsStale(s);
}

void PhysicsWorld::Impl::Reinsert(BodySlot& s) {
  // Bullet rebuilds pairs and filters only for objects that enter the world.
  if (!s.inWorld) return;
  // Leaving destroys the proxy with its pairs and cached contacts; entering reads layer, mask and
  // flags as they are now. Callers therefore write the new values first.
  RemoveFromWorld(s);
  AddToWorld(s);
}

// The list holds slot indices of enabled kinematic and dynamic bodies, and probeIndex records
// where in it each one sits, so removal needs no search.
void PhysicsWorld::Impl::AddProbe(BodySlot& s, uint32_t index) {
  s.probeIndex = static_cast<int32_t>(probes.size());
  probes.push_back(index);
}

// Removes in constant time by moving the last entry into the gap, so order is not kept. With
// probes [4, 7, 9], removing slot 4 leaves [9, 7] and slot 9 now has probeIndex 0.
void PhysicsWorld::Impl::RemoveProbe(BodySlot& s) {
  if (s.probeIndex < 0) return;
  const uint32_t last = probes.back();
  probes[s.probeIndex] = last;
  slots[last].probeIndex = s.probeIndex;
  probes.pop_back();
  // Must come last: when the body is itself the final entry, the lines above write its old
  // position back into it.
  s.probeIndex = -1;
}

// Expects a body that is not enabled: a second call would add the object and its probe entry
// twice. SetEnabled filters out such repeats.
void PhysicsWorld::Impl::Enable(BodySlot& s) {
  const auto index = static_cast<uint32_t>(&s - slots.data());
  s.enabled = true;
  if (s.kind == BodyKind::BulkStatic) {
    // A box made disabled may never have been placed, so its real bounds are filled in before it
    // is switched on.
    PlacedBulk(s);
    bulk.SetEnabled(s.bulkIndex, true);
    return;
  }
  AddToWorld(s);
  if (s.IsRigid()) AddProbe(s, index);
}

void PhysicsWorld::Impl::Disable(BodySlot& s) {
  s.enabled = false;
  // Moving the stamp on ends the contacts the body had, so enabling it again starts new ones.
  ++s.contactStamp;
  if (s.kind == BodyKind::BulkStatic) {
    bulk.SetEnabled(s.bulkIndex, false);
    return;
  }
  if (s.inWorld) RemoveFromWorld(s);
  // Statics are never listed and carry -1, which makes this a no-op for them.
  RemoveProbe(s);
}

// Registers a box in the bulk store and keeps its pose and shape beside it, in arrays that share
// the store's index. It uses the slot's layer and trigger flag, so the slot is filled in first.
void PhysicsWorld::Impl::CreateBulk(BodySlot& s, uint32_t index, const PhysicsWorld::BulkBoxDesc& desc, bool enabled) {
  const BulkShape shape{desc.halfExtents, desc.center};
  BulkPart part;
  part.pose = {desc.position, desc.rotation};
  shape.Scale(desc.scale, part);
  // A leaf made disabled is laid later (PlaceBulk) where its level puts it:
  // its box is worked out when it first joins, or when someone asks.
  s.bulkIndex = enabled ? bulk.Add(part.Box(), index, s.layer, s.isTrigger, false)
                        : bulk.AddUnplaced(index, s.layer, s.isTrigger);
  const auto bulkIndex = static_cast<size_t>(s.bulkIndex);
  // The store chooses the index; the arrays grow only when it lies past their end, and otherwise
  // the entry there is overwritten.
  if (bulkIndex >= bulkParts.size()) {
    bulkParts.resize(bulkIndex + 1);
    bulkShapes.resize(bulkIndex + 1);
  }
  // Member by member: copied whole, the part just built on the stack is
  // read back in wider pieces than it was written in, which stalls.
  BulkPart& stored = bulkParts[bulkIndex];
  stored.pose.position = desc.position;
  stored.pose.rotation = desc.rotation;
  stored.scaledHalfExtents = part.scaledHalfExtents;
  stored.scaledCenter = part.scaledCenter;
  stored.centred = part.centred;
  // The unscaled shape is kept because SetScale always starts from it.
  bulkShapes[bulkIndex] = shape;
}

// Works the box out on first need and then serves the stored one. It is const for its callers
// although it may fill in the store, so even a bounds query can be what places a box.
const BulkBox& PhysicsWorld::Impl::PlacedBulk(const BodySlot& s) const {
  if (!bulk.Get(s.bulkIndex).placed) bulk.SetBox(s.bulkIndex, BulkBoxOf(s));
  return bulk.Get(s.bulkIndex);
}

// --- Creation and lifetime --------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is a complete type, because the unique_ptr needs that to delete it.
PhysicsWorld::~PhysicsWorld() = default;

// Fills the slot, builds the Bullet object or bulk box from it, and enables it last, since Enable
// needs the finished body. The asserts vanish in release builds, where the lines below still give
// a defined outcome: a mesh becomes Static and the layer is cut to 0..31.
BodyId PhysicsWorld::Create(const BodyDesc& desc) {
  assert(desc.layer < LayerMatrix::kLayerCount && "layers are 0..31");
  assert((desc.shape.type != ShapeType::Mesh || desc.kind == BodyKind::Static) &&
         "mesh colliders are for Static bodies only");
  assert((desc.kind != BodyKind::BulkStatic || desc.shape.type == ShapeType::Box) &&
         "BulkStatic bodies are boxes");
  Impl& w = *impl_;
  const uint32_t index = w.AllocateSlot();
  BodySlot& s = w.slots[index];
  s.alive = true;
  s.kind = desc.kind;
  if (desc.shape.type == ShapeType::Mesh) s.kind = BodyKind::Static;
  s.isTrigger = desc.isTrigger;
  // Keeps the low five bits, so layer 33 would become 1 when asserts are off.
  s.layer = desc.layer & 31u;
  s.userData = desc.userData;
  s.useGravity = desc.useGravity;
  // A kinematic body's mass matters only once it turns dynamic.
  s.mass = desc.kind == BodyKind::Dynamic ? ValidMass(desc.mass) : (desc.mass > 0.0f ? desc.mass : 1.0f);
  if (s.kind == BodyKind::BulkStatic) {
    w.CreateBulk(s, index,
                 {desc.shape.halfExtents, desc.shape.center, desc.isTrigger, desc.layer, desc.position, desc.rotation,
                  desc.scale, desc.userData},
                 desc.enabled);
  } else {
    w.BuildBulletBody(s, desc);
  }
  ++w.bodyCount;
  if (desc.enabled) w.Enable(s);
  return w.IdOf(index);
}

// Makes a disabled bulk box without going through a full BodyDesc and without working out its
// bounds. It joins the world through PlaceBulk or SetEnabled.
BodyId PhysicsWorld::CreateUnplacedBulk(const BulkBoxDesc& desc) {
  assert(desc.layer < LayerMatrix::kLayerCount && "layers are 0..31");
  Impl& w = *impl_;
  const uint32_t index = w.AllocateSlot();
  BodySlot& s = w.slots[index];
  // The slot as Create leaves a BulkStatic one: gravity and mass at their
  // defaults, never read for a box that is never pushed.
  s.alive = true;
  s.kind = BodyKind::BulkStatic;
  s.isTrigger = desc.isTrigger;
  s.layer = desc.layer & 31u;
  s.userData = desc.userData;
  s.useGravity = true;
  s.mass = 1.0f;
  w.CreateBulk(s, index, desc, false);
  ++w.bodyCount;
  return w.IdOf(index);
}

// Ends the body and puts its slot at the head of the free list. An id that is already dead is
// ignored, so destroying twice does nothing the second time.
void PhysicsWorld::Destroy(BodyId id) {
  Impl& w = *impl_;
  BodySlot* s = w.Find(id);
  if (!s) return;
  // Comes first because Disable needs the Bullet object or bulk entry that the following lines
  // release.
  if (s->enabled) w.Disable(*s);
  if (s->kind == BodyKind::BulkStatic) w.bulk.Remove(s->bulkIndex);
  // The slot is reset to defaults except for its two counters. The higher generation invalidates
  // old ids, and the stamp moves on instead of restarting, so contacts noted for the old body do
  // not match the next one in this slot.
  BodySlot fresh;
  fresh.generation = s->generation + 1;
  fresh.contactStamp = s->contactStamp + 1;
  fresh.nextFree = w.freeHead;
  *s = std::move(fresh);
  w.freeHead = id.index;
  --w.bodyCount;
}

bool PhysicsWorld::IsValid(BodyId id) const { return impl_->Find(id) != nullptr; }
size_t PhysicsWorld::BodyCount() const { return impl_->bodyCount; }

// How many bodies will be bulk is not known here, so each store gets room for the full count.
void PhysicsWorld::Reserve(size_t bodies) {
  impl_->slots.reserve(bodies);
  impl_->bulk.Reserve(bodies);
  impl_->bulkParts.reserve(bodies);
  impl_->bulkShapes.reserve(bodies);
}

void PhysicsWorld::SetEnabled(BodyId id, bool enabled) {
  BodySlot* s = impl_->Find(id);
  assert(s && "SetEnabled: the body was destroyed");
  // Setting the state it already has returns here, so Enable and Disable run once per real change.
  if (!s || s->enabled == enabled) return;
  if (enabled) {
    impl_->Enable(*s);
  } else {
    impl_->Disable(*s);
  }
}

bool PhysicsWorld::IsEnabled(BodyId id) const {
  const BodySlot* s = impl_->Find(id);
  return s && s->enabled;
}

// --- Pose and shape ---------------------------------------------------------------

void PhysicsWorld::SetPose(BodyId id, const glm::vec3& position, const glm::quat& rotation) {
  Impl& w = *impl_;
  BodySlot* s = w.Find(id);
  assert(s && "SetPose: the body was destroyed");
  if (!s) return;
  // The box is updated in the store even while the body is disabled, so enabling it later finds it
  // placed correctly.
  if (s->kind == BodyKind::BulkStatic) {
    w.bulkParts[s->bulkIndex].pose = {position, rotation};
    w.bulk.SetBox(s->bulkIndex, w.BulkBoxOf(*s));
    return;
  }
  const btTransform t = w.ColliderTransform(*s, position, rotation);
  s->Object()->setWorldTransform(t);
  if (btRigidBody* rb = s->Rigid()) {
    // A teleport, not a move: no velocity is derived from it.
    rb->setInterpolationWorldTransform(t);
    if (s->kind == BodyKind::Dynamic) rb->activate(true);
  }
  // Bounds are not refreshed for every object each step, so a moved static would be looked for at
  // its old place without this. Outside the world there is no proxy to update; entering computes
  // the bounds afresh.
  if (s->inWorld) w.world.updateSingleAabb(s->Object());
  w.CastsStale(*s);
}

void PhysicsWorld::PlaceBulk(BodyId id, const glm::vec3& position, const glm::quat& rotation, uint32_t layer) {
  assert(layer < LayerMatrix::kLayerCount && "layers are 0..31");
  Impl& w = *impl_;
  BodySlot* s = w.Find(id);
  assert(s && s->kind == BodyKind::BulkStatic && "PlaceBulk takes a live BulkStatic body");
  if (!s || s->kind != BodyKind::BulkStatic) return;
  // As SetEnabled(false) would, its contacts end; the grid moves the box to
  // its new cell in one pass, as the four calls would leave it.
  if (s->enabled) ++s->contactStamp;
  // Set whatever it was before, so a box from CreateUnplacedBulk joins the world here for the
  // first time.
  s->enabled = true;
  s->layer = layer & 31u;
  BulkPart& part = w.bulkParts[s->bulkIndex];
  // Only the pose changes; the scaled extents from creation or the last SetScale stay.
  part.pose = {position, rotation};
  w.bulk.LayAfresh(s->bulkIndex, part.Box(), s->layer);
}

Pose PhysicsWorld::GetPose(BodyId id) const {
  const BodySlot* s = impl_->Find(id);
  assert(s && "GetPose: the body was destroyed");
  return s ? impl_->PoseOf(*s) : Pose{};
}

// A dead id trips the assert in debug builds and reads as the origin in release. Callers that
// expect dead ids use TryGetPosition, which reports them.
glm::vec3 PhysicsWorld::GetPosition(BodyId id) const {
  glm::vec3 position(0.0f);
  [[maybe_unused]] const bool alive = TryGetPosition(id, position);
  assert(alive && "GetPosition: the body was destroyed");
  return position;
}

// Returns false for a dead id and then leaves position as it was.
bool PhysicsWorld::TryGetPosition(BodyId id, glm::vec3& position) const {
  const BodySlot* s = impl_->Find(id);
  if (!s) return false;
  // Rotating a zero offset gives +0 in every component, so the body's
  // origin is the same value PoseOf would give, to the bit.
  if (s->kind != BodyKind::BulkStatic && s->centred) {
    position = ToGlm(s->Object()->getWorldTransform().getOrigin());
  } else {
    position = impl_->PoseOf(*s).position;
  }
  return true;
}

// Needs no correction for the centre offset, since that shifts the origin and never the rotation.
bool PhysicsWorld::TryGetRotation(BodyId id, glm::quat& rotation) const {
  const BodySlot* s = impl_->Find(id);
  if (!s) return false;
  rotation = s->kind == BodyKind::BulkStatic ? impl_->bulkParts[s->bulkIndex].pose.rotation
                                             : ToGlm(s->Object()->getWorldTransform().getRotation());
  return true;
}

// Sets the scale outright, always from the unscaled shape: half extents of 1 scaled by 2 and then
// by 3 end at 3, not 6.
void PhysicsWorld::SetScale(BodyId id, const glm::vec3& scale) {
  Impl& w = *impl_;
  BodySlot* s = w.Find(id);
  assert(s && "SetScale: the body was destroyed");
  if (!s) return;
  // Read before the shape changes, because PoseOf subtracts the current scaled centre. With centre
  // (0, 1, 0) and origin y = 1 the position is y = 0; read after doubling the scale, it would come
  // out as 1 - 2 = -1.
  const Pose pose = w.PoseOf(*s);
  if (s->kind == BodyKind::BulkStatic) {
    w.bulkShapes[s->bulkIndex].Scale(scale, w.bulkParts[s->bulkIndex]);
    w.bulk.SetBox(s->bulkIndex, w.BulkBoxOf(*s));
    return;
  }
  BulletBody& b = *s->bullet;
  const bool wasIn = s->inWorld;
  // The collision shape is about to be replaced or resized, and Bullet must not hold pairs or
  // contacts built on the old one.
  if (wasIn) w.RemoveFromWorld(*s);
  b.shape = ScaleShape(b.shapeDesc, scale);
  s->centred = b.shape.center == glm::vec3(0.0f);
  // A mesh keeps its triangles and only changes the scaling on its shape; other types, and a mesh
  // without triangles, get a new shape.
  if (b.mesh) {
    b.collisionShape->setLocalScaling(ToBt(b.shape.meshScale));
  } else {
    w.BuildShape(*s);
    // BuildShape has just let go of the shape the object pointed at, so the pointer is replaced
    // before anything uses it.
    b.object->setCollisionShape(b.collisionShape.get());
  }
  // Inertia follows the size of the shape. A kinematic body has none now and gets it from the
  // current shape when SetKinematic turns it dynamic.
  if (btRigidBody* rb = s->Rigid(); rb && s->kind == BodyKind::Dynamic) {
    rb->setMassProps(s->mass, InertiaOf(*b.collisionShape, s->mass));
    rb->updateInertiaTensor();
    rb->setGravity(btVector3(rb->getGravity()));
  }
  // Puts the position back by computing a new origin from the new centre. The body re-enters only
  // after this, so its bounds are taken at the right place and size.
  SetPose(id, pose.position, pose.rotation);
  if (wasIn) w.AddToWorld(*s);
}

// Asks the shape and transform directly, not Bullet's broadphase, so it also answers for disabled
// bodies.
Aabb PhysicsWorld::WorldBounds(BodyId id) const {
  const BodySlot* s = impl_->Find(id);
  assert(s && "WorldBounds: the body was destroyed");
  if (!s) return {};
  if (s->kind == BodyKind::BulkStatic) return impl_->PlacedBulk(*s).bounds;
  btVector3 lo, hi;
  s->bullet->collisionShape->getAabb(s->Object()->getWorldTransform(), lo, hi);
  return {ToGlm(lo), ToGlm(hi)};
}

// --- Properties -----------------------------------------------------------------------

BodyKind PhysicsWorld::Kind(BodyId id) const {
  // A dead id reads as Static, the same as a live static body; IsValid tells them apart.
  const BodySlot* s = impl_->Find(id);
  return s ? s->kind : BodyKind::Static;
}

uint64_t PhysicsWorld::UserData(BodyId id) const {
  const BodySlot* s = impl_->Find(id);
  return s ? s->userData : 0;
}

void PhysicsWorld::SetLayer(BodyId id, uint32_t layer) {
  assert(layer < LayerMatrix::kLayerCount && "layers are 0..31");
  BodySlot* s = impl_->Find(id);
  assert(s && "SetLayer: the body was destroyed");
  if (!s || s->layer == layer) return;
  s->layer = layer & 31u;
  if (s->kind == BodyKind::BulkStatic) {
    impl_->bulk.SetLayer(s->bulkIndex, s->layer);
  } else {
    // The slot already has the new layer, which AddToWorld turns into a new group and mask. A
    // disabled body is left alone and picks it up when enabled.
    impl_->Reinsert(*s);
  }
}

uint32_t PhysicsWorld::Layer(BodyId id) const {
  const BodySlot* s = impl_->Find(id);
  return s ? s->layer : 0;
}

void PhysicsWorld::SetTrigger(BodyId id, bool isTrigger) {
  BodySlot* s = impl_->Find(id);
  assert(s && "SetTrigger: the body was destroyed");
  if (!s || s->isTrigger == isTrigger) return;
  s->isTrigger = isTrigger;
  if (s->kind == BodyKind::BulkStatic) {
    impl_->bulk.SetTrigger(s->bulkIndex, isTrigger);
    return;
  }
  const int flags = s->Object()->getCollisionFlags();
  s->Object()->setCollisionFlags(isTrigger ? flags | btCollisionObject::CF_NO_CONTACT_RESPONSE
                                         : flags & ~btCollisionObject::CF_NO_CONTACT_RESPONSE);
  // Entering again drops the pairs made under the old flag, so contacts begin anew as trigger or
  // solid.
  impl_->Reinsert(*s);
}

bool PhysicsWorld::IsTrigger(BodyId id) const {
  const BodySlot* s = impl_->Find(id);
  return s && s->isTrigger;
}

// Switches a rigid body between being moved by the solver and being moved by its caller, keeping
// pose, shape and the slot's mass. The change is made while the body is out of the world, so
// Bullet files it by its new kind on the way back in.
void PhysicsWorld::SetKinematic(BodyId id, bool kinematic) {
  Impl& w = *impl_;
  BodySlot* s = w.Find(id);
  assert(s && s->IsRigid() && "SetKinematic: needs a live kinematic or dynamic body");
  if (!s || !s->IsRigid() || kinematic == (s->kind == BodyKind::Kinematic)) return;
  btRigidBody* rb = s->Rigid();
  const bool wasIn = s->inWorld;
  if (wasIn) w.RemoveFromWorld(*s);
  if (kinematic) {
    rb->setMassProps(0.0f, btVector3(0, 0, 0));
    // Must follow setMassProps, which marks any body of mass 0 as static; that mark is cleared
    // here and the kinematic one set.
    rb->setCollisionFlags((rb->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                          btCollisionObject::CF_KINEMATIC_OBJECT);
    // Drops the motion it had as a dynamic body; from here on its velocity comes from its moves.
    rb->setLinearVelocity(btVector3(0, 0, 0));
    rb->setAngularVelocity(btVector3(0, 0, 0));
    rb->forceActivationState(DISABLE_DEACTIVATION);
    s->kind = BodyKind::Kinematic;
  } else {
    rb->setCollisionFlags(rb->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    // Uses the mass kept in the slot, including one given through SetMass while the body was
    // kinematic. Velocity is not reset in this direction, so the body carries on with whatever
    // Bullet last held for it.
    rb->setMassProps(s->mass, InertiaOf(*s->bullet->collisionShape, s->mass));
    // Forced because the ordinary setter refuses to leave DISABLE_DEACTIVATION, and the body would
    // never sleep again.
    rb->forceActivationState(ACTIVE_TAG);
    s->kind = BodyKind::Dynamic;
  }
  rb->updateInertiaTensor();
  // Closes any gap between the last and the current transform, so no velocity is derived from it.
  rb->setInterpolationWorldTransform(rb->getWorldTransform());
  w.ApplyGravityFlag(*s);
  if (wasIn) w.AddToWorld(*s);
}

bool PhysicsWorld::IsKinematic(BodyId id) const {
  const BodySlot* s = impl_->Find(id);
  return s && s->kind == BodyKind::Kinematic;
}

void PhysicsWorld::SetUseGravity(BodyId id, bool useGravity) {
  BodySlot* s = impl_->Find(id);
  assert(s && s->IsRigid() && "SetUseGravity: needs a live kinematic or dynamic body");
  if (!s || !s->IsRigid() || s->useGravity == useGravity) return;
  s->useGravity = useGravity;
  impl_->ApplyGravityFlag(*s);
  // A body that fell asleep in mid-air without gravity would stay hanging there if it were not
  // woken. Turning gravity off needs no wake.
  if (useGravity && s->kind == BodyKind::Dynamic) s->Rigid()->activate(true);
}

bool PhysicsWorld::UsesGravity(BodyId id) const {
  const BodySlot* s = impl_->Find(id);
  return s && s->useGravity;
}

void PhysicsWorld::SetMass(BodyId id, float mass) {
  BodySlot* s = impl_->Find(id);
  assert(s && s->IsRigid() && "SetMass: needs a live kinematic or dynamic body");
  if (!s || !s->IsRigid()) return;
  s->mass = ValidMass(mass);
  // For a kinematic body the new mass is only stored, since giving it to Bullet would make the
  // body movable by the solver.
  if (s->kind != BodyKind::Dynamic) return;
  btRigidBody* rb = s->Rigid();
  rb->setMassProps(s->mass, InertiaOf(*s->bullet->collisionShape, s->mass));
  rb->updateInertiaTensor();
  // Bullet keeps gravity as a force; recompute it for the new mass.
  rb->setGravity(btVector3(rb->getGravity()));
}

float PhysicsWorld::Mass(BodyId id) const {
  const BodySlot* s = impl_->Find(id);
  return s ? s->mass : 0.0f;
}

void PhysicsWorld::SetVelocity(BodyId id, const glm::vec3& velocity) {
  [[maybe_unused]] const bool alive = TrySetVelocity(id, velocity);
  assert(alive && "SetVelocity: needs a live kinematic or dynamic body");
}

// False means only that the id is dead. A live body that is not dynamic returns true and ignores
// the velocity.
bool PhysicsWorld::TrySetVelocity(BodyId id, const glm::vec3& velocity) {
  BodySlot* s = impl_->Find(id);
  if (!s) return false;
  assert(s->IsRigid() && "SetVelocity: needs a live kinematic or dynamic body");
  if (s->kind != BodyKind::Dynamic) return true;
  btRigidBody* rb = s->Rigid();
  rb->setLinearVelocity(ToBt(velocity));
  rb->activate(true);
  return true;
}

glm::vec3 PhysicsWorld::Velocity(BodyId id) const {
  glm::vec3 velocity(0.0f);
  TryVelocity(id, velocity);
  return velocity;
}

// Static and bulk bodies have no rigid body and report zero; a kinematic one reports what Bullet
// derived from its moves. On a dead id velocity is left untouched.
bool PhysicsWorld::TryVelocity(BodyId id, glm::vec3& velocity) const {
  const BodySlot* s = impl_->Find(id);
  if (!s) return false;
  const btRigidBody* rb = s->Rigid();
  velocity = rb ? ToGlm(rb->getLinearVelocity()) : glm::vec3(0.0f);
  return true;
}

void PhysicsWorld::SetAngularVelocity(BodyId id, const glm::vec3& radiansPerSecond) {
  BodySlot* s = impl_->Find(id);
  assert(s && s->IsRigid() && "SetAngularVelocity: needs a live kinematic or dynamic body");
  if (!s || s->kind != BodyKind::Dynamic) return;
  s->Rigid()->setAngularVelocity(ToBt(radiansPerSecond));
  s->Rigid()->activate(true);
}

glm::vec3 PhysicsWorld::AngularVelocity(BodyId id) const {
  const BodySlot* s = impl_->Find(id);
  const btRigidBody* rb = s ? s->Rigid() : nullptr;
  return rb ? ToGlm(rb->getAngularVelocity()) : glm::vec3(0.0f);
}

// --- Moves and forces ---------------------------------------------------------------

void PhysicsWorld::MovePosition(BodyId id, const glm::vec3& position) {
  BodySlot* s = impl_->Find(id);
  assert(s && s->IsRigid() && "MovePosition: needs a live kinematic or dynamic body");
  if (!s || !s->IsRigid()) return;
  // Only records the target; the body does not move yet. A second call before the queue is worked
  // off replaces the first.
  s->bullet->movePosition = position;
  s->hasMovePosition = true;
  // Position and rotation share one queue entry, so a body given both appears once. The id is
  // queued, not a pointer, because the slots may move in the meantime.
  if (!s->moveQueued) impl_->pendingMoves.push_back(id);
  s->moveQueued = true;
}

void PhysicsWorld::MoveRotation(BodyId id, const glm::quat& rotation) {
  [[maybe_unused]] const bool alive = TryMoveRotation(id, rotation);
  assert(alive && "MoveRotation: needs a live kinematic or dynamic body");
}

// Like TrySetVelocity, reports only whether the id is alive. The rotation is kept apart from a
// queued position, so setting one does not disturb the other.
bool PhysicsWorld::TryMoveRotation(BodyId id, const glm::quat& rotation) {
  BodySlot* s = impl_->Find(id);
  if (!s) return false;
  assert(s->IsRigid() && "MoveRotation: needs a live kinematic or dynamic body");
  if (!s->IsRigid()) return true;
  s->bullet->moveRotation = rotation;
  s->hasMoveRotation = true;
  if (!s->moveQueued) impl_->pendingMoves.push_back(id);
  s->moveQueued = true;
  return true;
}

void PhysicsWorld::AddForce(BodyId id, const glm::vec3& force, ForceMode mode) {
  BodySlot* s = impl_->Find(id);
  assert(s && "AddForce: the body was destroyed");
  // A disabled body is skipped because Bullet would hold on to the force and apply it when the
  // body came back.
  if (!s || s->kind != BodyKind::Dynamic || !s->enabled) return;
  btRigidBody* rb = s->Rigid();
  const btVector3 f = ToBt(force);
  // For mass 2 and a value of 10: Force gives an acceleration of 5, Acceleration is scaled to a
  // force of 20 and gives 10, Impulse adds 5 to the speed at once, and VelocityChange adds 10.
  switch (mode) {
    case ForceMode::Force: rb->applyCentralForce(f); break;
    case ForceMode::Acceleration: rb->applyCentralForce(f * s->mass); break;
    case ForceMode::Impulse: rb->applyCentralImpulse(f); break;
    case ForceMode::VelocityChange: rb->applyCentralImpulse(f * s->mass); break;
  }
  // Bullet does not wake a body for a force or an impulse.
  rb->activate(true);
}

void PhysicsWorld::AddForceAtPosition(BodyId id, const glm::vec3& force, const glm::vec3& point,
                                      ForceMode mode) {
  BodySlot* s = impl_->Find(id);
  assert(s && "AddForceAtPosition: the body was destroyed");
  if (!s || s->kind != BodyKind::Dynamic || !s->enabled) return;
  btRigidBody* rb = s->Rigid();
  const btVector3 f = ToBt(force);
  // Bullet's "relative position" is relative to the centre of mass.
  const btVector3 rel = ToBt(point) - rb->getCenterOfMassPosition();
  // Multiplying by the mass cancels it for the straight motion only; the spin gained still depends
  // on the body's inertia and the distance from its centre.
  switch (mode) {
    case ForceMode::Force: rb->applyForce(f, rel); break;
    case ForceMode::Acceleration: rb->applyForce(f * s->mass, rel); break;
    case ForceMode::Impulse: rb->applyImpulse(f, rel); break;
    case ForceMode::VelocityChange: rb->applyImpulse(f * s->mass, rel); break;
  }
  rb->activate(true);
}

// Works out one push from the body's placed shape and the explosion, then applies it as a force at
// a point, so an off-centre hit also turns the body. No result means no push and the body is not
// woken.
void PhysicsWorld::AddExplosionForce(BodyId id, float force, const glm::vec3& centre,
                                     float radius, float upwardsModifier, ForceMode mode) {
  BodySlot* s = impl_->Find(id);
  assert(s && "AddExplosionForce: the body was destroyed");
  if (!s || s->kind != BodyKind::Dynamic || !s->enabled) return;
  const glm::vec3 centreOfMass = ToGlm(s->Rigid()->getCenterOfMassPosition());
  const std::optional<ExplosionPush> push = ComputeExplosion(
      impl_->WorldShapeOf(*s), centreOfMass, force, centre, radius, upwardsModifier);
  if (push) AddForceAtPosition(id, push->force, push->point, mode);
}

// --- World ------------------------------------------------------------------------------

void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
  Impl& w = *impl_;
  // Stored before the loop, because ApplyGravityFlag reads this copy for each body.
  w.gravity = gravity;
  w.world.setGravity(ToBt(gravity));
  // Bullet hands the new gravity to awake bodies only; give it to all.
  for (BodySlot& s : w.slots) {
    if (!s.alive || !s.IsRigid()) continue;
    w.ApplyGravityFlag(s);
    // Sleeping bodies are woken so that they react to the new direction. Disabled ones take the
    // value now and wake when they enter the world.
    if (s.useGravity && s.kind == BodyKind::Dynamic && s.enabled) s.Rigid()->activate(true);
  }
}

glm::vec3 PhysicsWorld::Gravity() const { return impl_->gravity; }
const LayerMatrix& PhysicsWorld::Layers() const { return impl_->layers; }

void PhysicsWorld::IgnoreLayerCollision(uint32_t a, uint32_t b, bool ignore) {
  Impl& w = *impl_;
  // Returns when the pair already has the wanted setting, which spares the walk over all slots and
  // the loss of cached contacts.
  if (w.layers.Collides(a, b) == !ignore) return;
  w.layers.IgnoreLayerCollision(a, b, ignore);
  for (BodySlot& s : w.slots) {
    // Masks were copied at entry, so bodies on either layer enter again to get the new one. Bulk
    // boxes are never inWorld and are passed over.
    if (s.alive && s.inWorld && (s.layer == a || s.layer == b)) w.Reinsert(s);
  }
}

void PhysicsWorld::SetPreStepCallback(std::function<void(float dt)> callback) {
  // One callback is held at a time; a new one takes the place of the last.
  impl_->preStep = std::move(callback);
}

// Gives the world's own list, not a copy; a caller that needs the events after the list changes
// has to copy them.
const std::vector<ContactEvent>& PhysicsWorld::Events() const { return impl_->events; }

}  // namespace engine::physics
