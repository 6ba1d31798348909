/*
 * Works out how long a one-shot particle effect can last and schedules the object's destruction on
 * a tween sequence, after two checks that otherwise log an error and leave the object alone.
 */
#include "game/rescue/ParticleDestroyHelper.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/TweenManager.h"

namespace game {

bool ParticleDestroyHelper::DestroyNotLoopParticleAfterLifeTime(engine::GameObject& object) {
  auto* ps = object.GetComponent<engine::render::ParticleSystem>();
  if (!ps) {
    engine::Log::Error("ParticleDestroyHelper: no Particle System on " + object.Name());
    return false;
  }
  if (ps->startLifetimeMode != engine::render::ParticleCurveMode::Constant) {
    engine::Log::Error("ParticleDestroyHelper: illegal Particle System Curve Mode");
    return false;
  }
  engine::Handle<engine::GameObject> target(object);
  // With a duration of 2 and a lifetime of 0.5, a particle born at the very end is gone at 2.5, so
  // the object goes then.
  engine::tween::TweenManager::Default()
      .CreateSequence()
      .AppendInterval(ps->duration + ps->startLifetime)
      .AppendCallback([target] {
        if (engine::GameObject* o = target.Get()) o->GetScene().Destroy(*o);
      });
  return true;
}

}  // namespace game
