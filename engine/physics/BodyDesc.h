#pragma once

#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/ShapeDesc.h"

namespace engine::physics {

enum class BodyKind : uint8_t {
  Static,     // never moves by itself; SetPose teleports it
  Kinematic,  // moved by the program (MovePosition/MoveRotation), pushes dynamics
  Dynamic,    // simulated: gravity, forces, contacts
  // A static box kept out of Bullet in a grid of its own, for thousands of
  // small colliders (leaves). It pushes nothing and is never pushed; it takes
  // part in trigger contacts with kinematic and dynamic bodies and in queries.
  BulkStatic,
};

// How AddForce and friends use their vector, for a body of mass m over the
// fixed step dt: Force adds v/m*dt to the velocity at the next step,
// Acceleration v*dt, Impulse adds v/m at once, VelocityChange v at once.
enum class ForceMode : uint8_t { Force, Impulse, Acceleration, VelocityChange };

// Creation data of a body. Every default is written here once.
struct BodyDesc {
  ShapeDesc shape;
  BodyKind kind = BodyKind::Static;
  bool isTrigger = false;  // detects overlaps, never pushes or is pushed
  uint32_t layer = 0;      // 0..31
  bool enabled = true;

  // Dynamic and kinematic bodies.
  float mass = 1.0f;  // kilograms, > 0
  bool useGravity = true;
  float linearDrag = 0.0f;   // 1/s: the velocity shrinks by 1/(1 + drag*dt) each step
  float angularDrag = 0.05f;
  bool freezeRotationX = false;  // world axes
  bool freezeRotationY = false;
  bool freezeRotationZ = false;
  float friction = 0.6f;
  float bounciness = 0.0f;

  // Pose of the body's origin and the object's lossy scale.
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 scale{1.0f};

  // The owner's handle, handed back in contact events and query hits.
  uint64_t userData = 0;
};

}  // namespace engine::physics
