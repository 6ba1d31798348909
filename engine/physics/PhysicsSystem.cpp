#include "engine/physics/PhysicsSystem.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
namespace {

struct PhysicsState {
  physics::LayerMatrix layers;
  // Dispatch never nests, so one scratch list serves every call.
  std::vector<Component*> receivers;
};
PhysicsState& S() { return EngineContext::Current().Get<PhysicsState>(); }

physics::LayerMatrix& ProjectLayers() { return S().layers; }

PhysicsSystem* ActiveSystem() {
  Engine* e = Engine::Current();
  if (!e || !e->HasScene()) return nullptr;
  return e->ActiveScene().GetSystem<PhysicsSystem>();
}

// Queries see the colliders as they are now: moved and newly enabled ones
// are mirrored first (nothing to do when nothing changed).
PhysicsSystem* QuerySystem() {
  PhysicsSystem* s = ActiveSystem();
  if (s) s->SyncPoses();
  return s;
}

// Bodies carry their collider's id, so a live id is always a collider.
Collider* Resolve(uint64_t userData) {
  return static_cast<Collider*>(static_cast<Component*>(Object::Resolve(HandleId::FromPacked(userData))));
}

// Whose components hear about a contact of collider c: its own object, and
// the object of the rigid body it belongs to when that is another one.
template <class F>
void ForReceivers(Collider& c, F&& f) {
  f(c.gameObject());
  if (Rigidbody* rb = c.AttachedRigidbody(); rb && &rb->gameObject() != &c.gameObject()) f(rb->gameObject());
}

// f(component) for each running component of o whose type has one of the
// calls: the others' handlers are empty.
template <class F>
void ForRunning(GameObject& o, uint8_t calls, F&& f) {
  // Copied first: a handler may add or remove components.
  std::vector<Component*>& list = S().receivers;
  list.clear();
  for (const auto& c : o.Components())
    if (c->Type().calls & calls) list.push_back(c.get());
  for (Component* c : list)
    if (c->IsActiveAndEnabled()) f(*c);
}

bool Wants(GameObject& o, uint8_t calls) {
  for (const auto& c : o.Components())
    if (c->Type().calls & calls) return true;
  return false;
}

// Whether any component that would receive a contact of c has one of the
// calls: its own object's, as the collider remembers them, or those of the
// object of the rigid body it belongs to when that is another one.
bool Heard(Collider& c, uint8_t calls) {
  if (c.OwnObjectHears(calls)) return true;
  Rigidbody* rb = c.AttachedRigidbody();
  return rb && &rb->gameObject() != &c.gameObject() && Wants(rb->gameObject(), calls);
}

}  // namespace

PhysicsSystem::PhysicsSystem(Scene& scene) : SceneSystem(scene) {
  const auto& m = ProjectLayers();
  for (uint32_t a = 0; a < 32; ++a)
    for (uint32_t b = a; b < 32; ++b)
      if (!m.Collides(a, b)) world_.IgnoreLayerCollision(a, b, true);
}

PhysicsSystem::~PhysicsSystem() = default;

physics::BodyDesc PhysicsSystem::Describe(Collider& c) const {
  physics::BodyDesc d;
  d.shape = c.Shape();
  d.isTrigger = c.isTrigger;
  d.layer = static_cast<uint32_t>(c.gameObject().Layer());
  Transform& t = c.transform();
  d.position = t.Position();
  d.rotation = t.Rotation();
  d.scale = t.LossyScale();
  d.userData = c.Id().Packed();
  // One walk up the hierarchy answers both questions: a rigid body on the
  // collider's own object is the first one AttachedRigidbody meets.
  Rigidbody* attached = c.AttachedRigidbody();
  Rigidbody* own = attached && &attached->gameObject() == &c.gameObject() ? attached : nullptr;
  if (own) {
    d.kind = own->isKinematic ? physics::BodyKind::Kinematic : physics::BodyKind::Dynamic;
    d.mass = own->mass;
    d.useGravity = own->useGravity;
    d.linearDrag = own->drag;
    d.angularDrag = own->angularDrag;
    d.freezeRotationX = own->freezeRotationX;
    d.freezeRotationY = own->freezeRotationY;
    d.freezeRotationZ = own->freezeRotationZ;
  } else if (attached) {
    d.kind = physics::BodyKind::Kinematic;
  } else {
    d.kind = c.bulk ? physics::BodyKind::BulkStatic : physics::BodyKind::Static;
  }
  return d;
}

// A bulk collider (a leaf) joins the world when the next step begins (or a
// query comes first), at its object's pose then: a layout that enables
// thousands of leaves and then places them pays one placement each, not two.
// Other colliders join at once, at their current pose.
void PhysicsSystem::Register(Collider& c) {
  bool exists = !c.body_.IsNull() && world_.IsValid(c.body_);
  if (c.bulk) {
    if (!exists) {
      // A leaf: a box under no rigid body, made straight into the bulk grid
      // from what a box there keeps. Anything else goes the general way.
      // A plain box collider's box is read straight from its fields, as its
      // Shape gives it: the whole shape, returned through memory, stalled
      // on being read back.
      if (&c.Type() == &ComponentType::Of<BoxCollider>() && !c.AttachedRigidbody()) {
        const auto& box = static_cast<const BoxCollider&>(c);
        const Transform& t = c.transform();
        c.body_ = world_.CreateUnplacedBulk({box.size * 0.5f, box.center, c.isTrigger,
                                             static_cast<uint32_t>(c.gameObject().Layer()), t.Position(), t.Rotation(),
                                             t.LossyScale(), c.Id().Packed()});
        c.bulkBody_ = true;
      } else {
        physics::BodyDesc d = Describe(c);
        d.enabled = false;
        c.body_ = world_.Create(d);
        c.bulkBody_ = d.kind == physics::BodyKind::BulkStatic;
      }
    }
    c.joinPending_ = true;
    c.gameObject().SetPoseListener(true);
    c.gameObject().OnWorldPoseChanged();
    return;
  }
  if (exists) {
    world_.SetEnabled(c.body_, true);
    world_.SetPose(c.body_, c.transform().Position(), c.transform().Rotation());
  } else {
    c.body_ = world_.Create(Describe(c));
    c.bulkBody_ = false;
  }
  // A body of its own rigid body may turn dynamic later (SetKinematic), so
  // it is kept whatever its kind now; the write-back looks at the kind.
  if (c.GetComponent<Rigidbody>() && std::find(dynamic_.begin(), dynamic_.end(), &c) == dynamic_.end())
    dynamic_.push_back(&c);
  c.gameObject().SetPoseListener(true);
}

void PhysicsSystem::Unregister(Collider& c, bool destroy) {
  c.joinPending_ = false;
  if (c.body_.IsNull() || !world_.IsValid(c.body_)) return;
  if (destroy) {
    world_.Destroy(c.body_);
    c.body_ = {};
    c.bulkBody_ = false;
  } else {
    world_.SetEnabled(c.body_, false);
  }
  std::erase(dynamic_, &c);
}

Collider* PhysicsSystem::ColliderOf(physics::BodyId id) const {
  if (!world_.IsValid(id)) return nullptr;
  return Resolve(world_.UserData(id));
}

Collider* PhysicsSystem::ColliderOf(uint64_t userData) const { return Resolve(userData); }

void PhysicsSystem::SyncPoses() {
  // Every query comes through here, a few times a step per unit, and mostly
  // finds nothing moved since the last; the drain into a kept list
  // allocates nothing.
  if (!scene().HasPoseChanges()) return;
  scene().TakePoseChanges(synced_);
  for (auto& h : synced_)
    if (GameObject* o = h.Get()) Sync(*o, false);
}

void PhysicsSystem::TakePoseBatch(std::span<GameObject* const> objects) {
  for (GameObject* o : objects) Sync(*o, true);
}

void PhysicsSystem::Sync(GameObject& o, bool afresh) {
  if (!o.ActiveInHierarchy()) return;
  scratch_.clear();
  o.GetComponents(scratch_);
  const auto layer = static_cast<uint32_t>(o.Layer());
  // Every collider found is on o: its transform is o's, reached without a
  // call per collider through the component.
  Transform& t = o.transform();
  for (Collider* c : scratch_) {
    if (c->body_.IsNull() || !c->Enabled()) continue;  // the object is active
    const physics::BodyKind kind = c->bulkBody_ ? physics::BodyKind::BulkStatic : world_.Kind(c->body_);
    if (kind == physics::BodyKind::BulkStatic && (afresh || c->joinPending_)) {
      c->joinPending_ = false;
      world_.PlaceBulk(c->body_, t.Position(), t.Rotation(), layer);
      continue;
    }
    if (c->joinPending_) {
      c->joinPending_ = false;
      world_.SetLayer(c->body_, layer);
      world_.SetPose(c->body_, t.Position(), t.Rotation());
      world_.SetEnabled(c->body_, true);
      continue;
    }
    if (kind == physics::BodyKind::Kinematic) {
      world_.MovePosition(c->body_, t.Position());
      world_.MoveRotation(c->body_, t.Rotation());
    } else {
      world_.SetPose(c->body_, t.Position(), t.Rotation());
    }
    if (world_.Layer(c->body_) != layer) world_.SetLayer(c->body_, layer);
  }
}

void PhysicsSystem::WriteBack() {
  // The write-back is not a change to mirror into the world again, but the
  // colliders below a moved body (a trigger on a child, say) must follow it
  // at the next step: their changes stay queued. A body's own object with a
  // dynamic rigid body is not queued at all; anything else the write-back
  // queued is sorted out after it.
  for (Collider* c : dynamic_) {
    if (world_.Kind(c->body_) != physics::BodyKind::Dynamic) continue;
    physics::Pose p = world_.GetPose(c->body_);
    const Rigidbody* rb = c->AttachedRigidbody();
    if (rb && !rb->isKinematic && &rb->gameObject() == &c->gameObject()) {
      c->transform().SetPoseOfOwnBody(p.position, p.rotation);
    } else {
      c->transform().SetPositionAndRotation(p.position, p.rotation);
    }
  }
  scene().TakePoseChanges(writtenBack_);
  for (auto& h : writtenBack_) {
    GameObject* o = h.Get();
    if (!o) continue;
    const Rigidbody* rb = o->GetComponent<Rigidbody>();
    if (!rb || rb->isKinematic) o->OnWorldPoseChanged();
  }
}

void PhysicsSystem::Dispatch() {
  using Kind = physics::ContactEvent::Kind;
  for (const physics::ContactEvent& e : world_.Events()) {
    Collider* a = Resolve(e.userA);
    Collider* b = Resolve(e.userB);
    if (!a || !b) continue;
    for (int side = 0; side < 2; ++side) {
      Collider* self = side == 0 ? a : b;
      Collider* other = side == 0 ? b : a;
      // Most contacts are heard by nobody (a crowd's units touch and part
      // every step): that is asked first, as the cheaper question. Neither
      // check has effects, so their order changes nothing.
      const bool stay = e.kind == Kind::TriggerStay || e.kind == Kind::CollisionStay;
      const uint8_t calls = stay ? kCallStay : kCallContact;
      if (!Heard(*self, calls)) continue;
      const bool exit = e.kind == Kind::TriggerExit || e.kind == Kind::CollisionExit;
      if (!exit && (!self->IsActiveAndEnabled() || !other->IsActiveAndEnabled())) continue;
      if (e.IsTrigger()) {
        ForReceivers(*self, [&](GameObject& o) {
          ForRunning(o, calls, [&](Component& comp) {
            if (e.kind == Kind::TriggerEnter)
              comp.OnTriggerEnter(*other);
            else if (e.kind == Kind::TriggerStay)
              comp.OnTriggerStay(*other);
            else
              comp.OnTriggerExit(*other);
          });
        });
        continue;
      }
      Collision col;
      col.collider = other;
      col.gameObject = &other->gameObject();
      col.rigidbody = other->AttachedRigidbody();
      for (const auto& p : e.Points()) {
        physics::ContactPoint cp = p;
        if (side == 1) cp.normal = -cp.normal;  // normals point from b toward a
        col.contacts.Add(cp);
      }
      // A body gone since the step moves at zero.
      glm::vec3 va(0);
      glm::vec3 vb(0);
      world_.TryVelocity(e.a, va);
      world_.TryVelocity(e.b, vb);
      col.relativeVelocity = side == 0 ? vb - va : va - vb;
      ForReceivers(*self, [&](GameObject& o) {
        ForRunning(o, calls, [&](Component& comp) {
          if (e.kind == Kind::CollisionEnter)
            comp.OnCollisionEnter(col);
          else if (e.kind == Kind::CollisionStay)
            comp.OnCollisionStay(col);
          else
            comp.OnCollisionExit(col);
        });
      });
    }
  }
}

void PhysicsSystem::FixedStep() {
  SyncPoses();
  world_.Step(Time::FixedDeltaTime());
  WriteBack();
  Dispatch();
}

// ---------------------------------------------------------------- Physics

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
  ProjectLayers().IgnoreLayerCollision(static_cast<uint32_t>(a), static_cast<uint32_t>(b), ignore);
  if (PhysicsSystem* s = ActiveSystem())
    s->World().IgnoreLayerCollision(static_cast<uint32_t>(a), static_cast<uint32_t>(b), ignore);
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
  return !ProjectLayers().Collides(static_cast<uint32_t>(a), static_cast<uint32_t>(b));
}

const physics::LayerMatrix& Physics::Layers() { return ProjectLayers(); }

namespace {
// Filled in place, member by member: a hit put together aside and then
// copied over was read back whole before its parts had landed, which stalled
// every cast that hit.
std::optional<RaycastHit> ToHit(PhysicsSystem& s, const std::optional<physics::RayHit>& h) {
  std::optional<RaycastHit> out;
  if (!h) return out;
  RaycastHit& hit = out.emplace();
  hit.collider = s.ColliderOf(h->userData);
  hit.point = h->point;
  hit.normal = h->normal;
  hit.distance = h->distance;
  return out;
}

std::optional<physics::RayHit> WorldSphereCast(PhysicsSystem& s, const glm::vec3& origin, float radius,
                                               const glm::vec3& direction, float maxDistance, uint32_t layerMask,
                                               bool hitTriggers, const Collider* ignore) {
  // A body id only means something in its own scene's world: a collider of
  // another scene has nothing here to skip.
  const physics::BodyId skip = ignore && &ignore->scene() == &s.scene() ? ignore->Body() : physics::BodyId{};
  return s.World().SphereCast(origin, radius, direction, maxDistance, {layerMask, hitTriggers, skip});
}
}  // namespace

std::optional<RaycastHit> Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                           uint32_t layerMask, bool hitTriggers) {
  PhysicsSystem* s = QuerySystem();
  if (!s) return std::nullopt;
  return ToHit(*s, s->World().Raycast(origin, direction, maxDistance, {layerMask, hitTriggers}));
}

std::optional<RaycastHit> Physics::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                              float maxDistance, uint32_t layerMask, bool hitTriggers,
                                              const Collider* ignore) {
  PhysicsSystem* s = QuerySystem();
  if (!s) return std::nullopt;
  return ToHit(*s, WorldSphereCast(*s, origin, radius, direction, maxDistance, layerMask, hitTriggers, ignore));
}

std::optional<physics::RayHit> Physics::SphereCastSurface(const glm::vec3& origin, float radius,
                                                          const glm::vec3& direction, float maxDistance,
                                                          uint32_t layerMask, bool hitTriggers,
                                                          const Collider* ignore) {
  PhysicsSystem* s = QuerySystem();
  if (!s) return std::nullopt;
  return WorldSphereCast(*s, origin, radius, direction, maxDistance, layerMask, hitTriggers, ignore);
}

void Physics::OverlapSphere(const glm::vec3& centre, float radius, std::vector<Collider*>& out, uint32_t layerMask,
                            bool hitTriggers) {
  PhysicsSystem* s = QuerySystem();
  if (!s) return;
  std::vector<physics::BodyId> ids;
  s->World().OverlapSphere(centre, radius, ids, {layerMask, hitTriggers});
  for (auto id : ids)
    if (Collider* c = s->ColliderOf(id)) out.push_back(c);
}

void Physics::CastFan(const glm::vec3& origin, float radius, std::span<const physics::PhysicsWorld::CastLeg> legs,
                      uint32_t layerMask, bool hitTriggers, LegVisitor visit, void* context) {
  PhysicsSystem* s = QuerySystem();
  if (!s) {
    for (size_t leg = 0; leg < legs.size(); ++leg)
      if (visit(context, leg, nullptr)) return;
    return;
  }
  // The colliders are looked up for the legs that hit, as the single casts do.
  struct Relay {
    PhysicsSystem& system;
    LegVisitor visit;
    void* context;
  } relay{*s, visit, context};
  const auto relayLeg = [](void* c, size_t leg, const physics::RayHit* hit) {
    const Relay& r = *static_cast<const Relay*>(c);
    if (!hit) return r.visit(r.context, leg, nullptr);
    const RaycastHit found{r.system.ColliderOf(hit->userData), hit->point, hit->normal, hit->distance};
    return r.visit(r.context, leg, &found);
  };
  s->World().CastFan(origin, radius, legs, relayLeg, &relay, {layerMask, hitTriggers});
}

void InstallPhysics(Engine& engine) {
  engine.AddSystemFactory([](Scene& s) { return std::make_unique<PhysicsSystem>(s); });
}

void RegisterPhysicsComponents() {
  ComponentRegistry::Register<BoxCollider>();
  ComponentRegistry::Register<SphereCollider>();
  ComponentRegistry::Register<CapsuleCollider>();
  ComponentRegistry::Register<Rigidbody>(-50);
}

}  // namespace engine
