#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "game/steering/LinePathCustom.h"
#include "game/steering/MovementAIRigidbodyCustom.h"
#include "game/steering/SteeringBasicsCustom.h"

namespace game {

// Path following: finds where the unit is along a path, aims pathOffset
// further on (in the direction of pathDirection) and arrives there. On the
// last segment of an open path it stops once within stopRadius of the final
// node. Needs a mover and a SteeringBasicsCustom on the same object.
class FollowPathCustom : public engine::Component {
 public:
  float stopRadius = 0.005f;
  float pathOffset = 0.71f;    // path length ahead of the unit that it aims at
  float pathDirection = 1;     // positive follows the node order, negative runs it backwards

  static void Reflect(engine::FieldBuilder<FollowPathCustom>& f) {
    f.Field("stopRadius", &FollowPathCustom::stopRadius)
        .Field("pathOffset", &FollowPathCustom::pathOffset)
        .Field("pathDirection", &FollowPathCustom::pathDirection);
  }

  void Awake() override;

  glm::vec3 GetSteering(const LinePathCustom& path) { return GetSteering(path, false); }
  glm::vec3 GetSteering(const LinePathCustom& path, bool pathLoop) {
    glm::vec3 targetPosition;
    return GetSteering(path, pathLoop, targetPosition);
  }
  // The acceleration, and in targetPosition the point sought. At the end of
  // an open path it stops the body and returns zero.
  glm::vec3 GetSteering(const LinePathCustom& path, bool pathLoop, glm::vec3& targetPosition);

 private:
  bool IsAtEndOfPath(const LinePathCustom& path, float param, glm::vec3& finalDestination) const;

  engine::Handle<SteeringBasicsCustom> steeringBasics;
  engine::Handle<MovementAIRigidbodyCustom> rb;
};

}  // namespace game
