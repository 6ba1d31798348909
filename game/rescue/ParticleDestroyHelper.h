#pragma once

#include "engine/core/GameObject.h"

namespace game {

class ParticleDestroyHelper {
 public:
  // Destroys a one-shot effect object once its effect can have no particle
  // left: after the system's duration plus its constant start lifetime, in
  // game time. An effect whose start lifetime is not one constant is
  // refused: false, with the error "ParticleDestroyHelper: illegal Particle
  // System Curve Mode" in the log, and the object is kept. So is an object
  // without a particle system (false, with its own error line).
  static bool DestroyNotLoopParticleAfterLifeTime(engine::GameObject& object);
};

}  // namespace game
