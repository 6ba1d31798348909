/*
 * Polls the particle system found in Start and destroys the object once it is dead; without one
 * the object stays.
 */
#include "game/rescue/ParticleSystemAutoDestroy.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace game {

void ParticleSystemAutoDestroy::Start() { ps = GetComponent<engine::render::ParticleSystem>(); }

void ParticleSystemAutoDestroy::Update() {
  if (ps && !ps->IsAlive()) scene().Destroy(gameObject());
}

}  // namespace game
