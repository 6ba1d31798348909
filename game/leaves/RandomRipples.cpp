/*
 * Runs a looping 0.3 s tween sequence whose callback takes a pooled particle, puts it at a random
 * point of the area and plays it. Awake builds the sequence paused, and EnableRipples and
 * DisableRipples then start and stop it.
 */
#include "game/leaves/RandomRipples.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/tween/TweenManager.h"
#include "game/leaves/ObjectPooler.h"
#include "game/leaves/SpawnAreaBoundaries.h"

namespace game {

void RandomRipples::Awake() {
  spawnAreaBoundaries = GetComponent<SpawnAreaBoundaries>();
  CreateSequence();
}

void RandomRipples::CreateSequence() {
  // The callback holds a handle, not this, so a step that comes after the component is gone does
  // nothing.
  engine::Handle<RandomRipples> self(this);
  ripplesTween = engine::tween::TweenManager::Default().CreateSequence();
  ripplesTween.AppendInterval(0.3f).AppendCallback([self] {
    if (RandomRipples* r = self.Get()) r->RippleStep();
  });
  // Loops without end, and is kept rather than killed so that EnableRipples can restart it.
  ripplesTween.SetLoops(-1, engine::tween::LoopType::Restart).SetAutoKill(false).SetPaused(true);
}

void RandomRipples::RippleStep() {
  SpawnAreaBoundaries* area = spawnAreaBoundaries.Get();
  if (!area || !ObjectPooler::SharedInstance) return;
  float x = engine::Random::Range(area->BottomLeftCorner.x, area->TopRightCorner.x);
  float z = engine::Random::Range(area->BottomLeftCorner.z, area->TopRightCorner.z);
  // Raised 0.15 above this object's own height; the corners give x and z alone.
  float y = transform().Position().y + 0.15f;
  if (auto* ripple = ObjectPooler::SharedInstance->GetPooledParticle(rippleTagToSpawn)) {
    ripple->transform().SetPosition({x, y, z});
    ripple->Play();
  }
}

void RandomRipples::EnableRipples() {
  if (!ripplesTween.IsValid()) CreateSequence();
  ripplesTween.Restart();
}

void RandomRipples::DisableRipples() {
  if (ripplesTween.IsValid()) ripplesTween.Pause();
}

void RandomRipples::OnDestroy() { ripplesTween.Kill(); }

}  // namespace game
