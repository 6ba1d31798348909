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

Rigidbody* Collider::AttachedRigidbody() const { return gameObject().GetComponentInParent<Rigidbody>(); }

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
