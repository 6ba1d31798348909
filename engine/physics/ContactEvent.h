#pragma once

#include <array>
#include <cstdint>
#include <span>

#include <glm/glm.hpp>

#include "engine/physics/BodyId.h"

namespace engine::physics {

struct ContactPoint {
  glm::vec3 position{0.0f};  // world space, midway between the two surfaces
  glm::vec3 normal{0.0f};    // unit, points from body b toward body a
  float separation = 0.0f;   // negative: penetration depth
};

// What touched what during one PhysicsWorld::Step. Body a has the lower slot
// index of the two. Collision events carry up to four contact points (none on
// exit); trigger events carry none.
struct ContactEvent {
  enum class Kind : uint8_t {
    TriggerEnter,
    TriggerStay,
    TriggerExit,
    CollisionEnter,
    CollisionStay,
    CollisionExit,
  };

  Kind kind = Kind::TriggerEnter;
  BodyId a;
  BodyId b;
  uint64_t userA = 0;
  uint64_t userB = 0;
  std::array<ContactPoint, 4> points{};
  uint8_t pointCount = 0;

  std::span<const ContactPoint> Points() const { return {points.data(), pointCount}; }
  bool IsTrigger() const { return kind <= Kind::TriggerExit; }
};

}  // namespace engine::physics
