#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

PhysicsSystem* Collider::System() const {
  if (!system_) system_ = scene().GetSystem<PhysicsSystem>();
  return system_;
}

void Collider::OnEnable() {
  if (PhysicsSystem* s = System()) s->Register(*this);
}

void Collider::OnDisable() {
  if (PhysicsSystem* s = System()) s->Unregister(*this, false);
}

void Collider::OnDestroy() {
  if (PhysicsSystem* s = System()) s->Unregister(*this, true);
}

void Collider::Refresh() {
  PhysicsSystem* s = System();
  if (!s || !IsActiveAndEnabled()) return;
  s->Unregister(*this, true);
  s->Register(*this);
}

Rigidbody* Collider::AttachedRigidbody() const {
  // Contacts ask for it on both sides of every event. Components are only
  // ever appended, so a rigid body on this object stays the first live one
  // until it is destroyed; one on an ancestor may change with re-parenting
  // and is looked up every time.
  Rigidbody* rb = ownRigidbody_.Get();
  if (rb && !rb->IsDestroyed() && &rb->gameObject() == &gameObject()) return rb;
  rb = gameObject().GetComponentInParent<Rigidbody>();
  if (rb && &rb->gameObject() == &gameObject()) ownRigidbody_ = rb;
  return rb;
}

bool Collider::OwnObjectHears(uint8_t calls) const {
  const auto& components = gameObject().Components();
  if (components.size() == callsKnownFor_) return (ownCalls_ & calls) != 0;
  ownCalls_ = kCallNone;
  for (const auto& c : components) ownCalls_ |= c->Type().calls;
  // An object past what the count holds is asked every time.
  callsKnownFor_ = components.size() <= UINT16_MAX ? static_cast<uint16_t>(components.size()) : 0;
  return (ownCalls_ & calls) != 0;
}

glm::vec3 Collider::BoundsMin() const {
  PhysicsSystem* s = System();
  if (!s || body_.IsNull() || !s->World().IsValid(body_)) return transform().Position();
  return s->World().WorldBounds(body_).min;
}

glm::vec3 Collider::BoundsMax() const {
  PhysicsSystem* s = System();
  if (!s || body_.IsNull() || !s->World().IsValid(body_)) return transform().Position();
  return s->World().WorldBounds(body_).max;
}

}  // namespace engine
