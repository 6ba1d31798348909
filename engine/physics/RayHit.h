#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "engine/physics/BodyId.h"

namespace engine::physics {

inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

// What a query may hit: bodies whose layer bit is in layerMask, and triggers
// only when hitTriggers is set (the default, as queries usually do). Builds
// implicitly from a mask so that `Raycast(o, d, 10, mask)` reads naturally.
// ignoreBody, when set, is a body the query never reports: a caster's own
// collider, skipped without any geometry test.
struct QueryFilter {
  uint32_t layerMask = kAllLayers;
  bool hitTriggers = true;
  BodyId ignoreBody;

  QueryFilter() = default;
  QueryFilter(uint32_t mask, bool triggers = true, BodyId ignore = {})
      : layerMask(mask), hitTriggers(triggers), ignoreBody(ignore) {}
};

// One hit of a ray or sphere cast. For a sphere cast, distance is how far the
// sphere's centre travelled, point lies on the hit surface and normal is that
// surface's outward normal at the point.
struct RayHit {
  BodyId body;
  uint64_t userData = 0;
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float distance = 0.0f;
};

}  // namespace engine::physics
