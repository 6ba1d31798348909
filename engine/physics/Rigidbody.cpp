#include "engine/physics/Rigidbody.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

// Every accessor comes through here, several times a step per body.
Rigidbody::Target Rigidbody::Find() const {
  const Target& known = known_.target;
  if (known && known.world->IsValid(known.body)) return known;
  known_.target = Search();
  return known_.target;
}

// The calls steering makes most skip Find's check: the world's Try calls
// answer false for a body that has gone, and only then is the target looked
// for again, as Find would.
template <class Act>
bool Rigidbody::OnTarget(Act&& act) const {
  const Target& known = known_.target;
  if (known && act(*known.world, known.body)) return true;
  known_.target = Search();
  return known_.target && act(*known_.target.world, known_.target.body);
}

// The collider remembers its scene's system, so no lookup by type is made.
Rigidbody::Target Rigidbody::Search() const {
  Collider* c = BodyCollider();
  if (!c || c->Body().IsNull()) return {};
  PhysicsSystem* s = c->System();
  if (!s || !s->World().IsValid(c->Body())) return {};
  return {&s->World(), c->Body()};
}

void Rigidbody::Reflect(FieldBuilder<Rigidbody>& f) {
  f.Field("mass", &Rigidbody::mass)
      .Field("drag", &Rigidbody::drag)
      .Field("angularDrag", &Rigidbody::angularDrag)
      .Field("useGravity", &Rigidbody::useGravity)
      .Field("isKinematic", &Rigidbody::isKinematic)
      .Field("freezeRotationX", &Rigidbody::freezeRotationX)
      .Field("freezeRotationY", &Rigidbody::freezeRotationY)
      .Field("freezeRotationZ", &Rigidbody::freezeRotationZ);
}

Collider* Rigidbody::BodyCollider() const {
  // Components are only ever appended, so the first live collider stays the
  // first until it is destroyed. A copied rigid body carries the original's
  // handle: it must name a collider of this object.
  Collider* c = collider_.Get();
  // Comparing the owners catches a copied component, whose handle would otherwise steer the
  // original object's body.
  if (c && !c->IsDestroyed() && &c->gameObject() == &gameObject()) return c;
  c = GetComponent<Collider>();
  // A null result is stored as well, so an object without a collider is searched again on the next
  // call.
  collider_ = c;
  return c;
}

// Children are included, so colliders below this object are refreshed too. Those without a body
// are skipped, as they have nothing to rebuild.
void Rigidbody::OnEnable() {
  std::vector<Collider*> colliders;
  gameObject().GetComponentsInChildren(colliders);
  for (Collider* c : colliders)
    if (!c->Body().IsNull()) c->Refresh();
}

glm::vec3 Rigidbody::Velocity() const {
  glm::vec3 v(0);
  OnTarget([&](physics::PhysicsWorld& w, physics::BodyId body) { return w.TryVelocity(body, v); });
  return v;
}

void Rigidbody::SetVelocity(const glm::vec3& v) {
  OnTarget([&](physics::PhysicsWorld& w, physics::BodyId body) { return w.TrySetVelocity(body, v); });
}

glm::vec3 Rigidbody::AngularVelocity() const {
  Target t = Find();
  return t ? t.world->AngularVelocity(t.body) : glm::vec3(0);
}

void Rigidbody::SetAngularVelocity(const glm::vec3& v) {
  if (Target t = Find()) t.world->SetAngularVelocity(t.body, v);
}

void Rigidbody::SetUseGravity(bool use) {
  // The field is set even when there is no body, so the component keeps the choice. Writing the
  // field directly would not reach a live body through this path.
  useGravity = use;
  if (Target t = Find()) t.world->SetUseGravity(t.body, use);
}

void Rigidbody::SetKinematic(bool kinematic) {
  // Stored first for the same reason as in SetUseGravity: the setting must outlast the lack of a
  // body.
  isKinematic = kinematic;
  if (Target t = Find()) t.world->SetKinematic(t.body, kinematic);
}

glm::vec3 Rigidbody::Position() const {
  glm::vec3 p;
  if (OnTarget([&](physics::PhysicsWorld& w, physics::BodyId body) { return w.TryGetPosition(body, p); })) return p;
  return transform().Position();
}

glm::quat Rigidbody::Rotation() const {
  glm::quat r;
  if (OnTarget([&](physics::PhysicsWorld& w, physics::BodyId body) { return w.TryGetRotation(body, r); })) return r;
  return transform().Rotation();
}

// With no live body the request is dropped, not kept for later, and the transform is left as it
// was.
void Rigidbody::MovePosition(const glm::vec3& p) {
  if (Target t = Find()) t.world->MovePosition(t.body, p);
}

void Rigidbody::MoveRotation(const glm::quat& r) {
  OnTarget([&](physics::PhysicsWorld& w, physics::BodyId body) { return w.TryMoveRotation(body, r); });
}

void Rigidbody::AddForce(const glm::vec3& f, physics::ForceMode mode) {
  if (Target t = Find()) t.world->AddForce(t.body, f, mode);
}

void Rigidbody::AddForceAtPosition(const glm::vec3& f, const glm::vec3& point, physics::ForceMode mode) {
  if (Target t = Find()) t.world->AddForceAtPosition(t.body, f, point, mode);
}

// Acts on this one body; an explosion that should push several needs a call for each.
void Rigidbody::AddExplosionForce(float force, const glm::vec3& centre, float radius, float upwardsModifier,
                                  physics::ForceMode mode) {
  if (Target t = Find()) t.world->AddExplosionForce(t.body, force, centre, radius, upwardsModifier, mode);
}

}  // namespace engine
