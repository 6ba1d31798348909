#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/tween/TweenManager.h"

// Tweens of scene objects' transforms on the game's tween manager. Each tween
// is tied to its object: it is killed, without completing, once the object is
// destroyed.
namespace engine::tween {

TweenHandle MoveLocal(Transform& t, const glm::vec3& end, float duration);
TweenHandle Move(Transform& t, const glm::vec3& end, float duration);
TweenHandle ScaleLocal(Transform& t, const glm::vec3& end, float duration);
TweenHandle PunchScale(Transform& t, const glm::vec3& punch, float duration, int vibrato, float elasticity);
// Turns the world rotation to the Euler angles (degrees) the shortest way.
TweenHandle Rotate(Transform& t, const glm::vec3& eulerDegrees, float duration);
// Moves the world position through the waypoints (the first is the start).
TweenHandle MovePath(Transform& t, std::vector<glm::vec3> waypoints, float duration, int resolution);

// Advances the game's tweens once a frame, after the per-frame calls, by the
// frame's game-time step.
void InstallTweens(Engine& engine);

}  // namespace engine::tween
