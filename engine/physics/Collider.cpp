#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

void Collider::OnEnable() {
  if (PhysicsSystem* s = scene().GetSystem<PhysicsSystem>()) s->Register(*this);
}

void Collider::OnDisable() {
  if (PhysicsSystem* s = scene().GetSystem<PhysicsSystem>()) s->Unregister(*this, false);
}

void Collider::OnDestroy() {
  if (PhysicsSystem* s = scene().GetSystem<PhysicsSystem>()) s->Unregister(*this, true);
}

Rigidbody* Collider::AttachedRigidbody() const { return gameObject().GetComponentInParent<Rigidbody>(); }

glm::vec3 Collider::BoundsMin() const {
  PhysicsSystem* s = scene().GetSystem<PhysicsSystem>();
  if (!s || body_.IsNull() || !s->World().IsValid(body_)) return transform().Position();
  return s->World().WorldBounds(body_).min;
}

glm::vec3 Collider::BoundsMax() const {
  PhysicsSystem* s = scene().GetSystem<PhysicsSystem>();
  if (!s || body_.IsNull() || !s->World().IsValid(body_)) return transform().Position();
  return s->World().WorldBounds(body_).max;
}

}  // namespace engine
