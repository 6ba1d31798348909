#pragma once

#include <cstdint>

namespace engine::physics {

// Handle to a body of a PhysicsWorld. A slot's generation moves on whenever
// the body in it is destroyed, so an old handle reads as invalid
// (PhysicsWorld::IsValid) instead of reaching a body that reused the slot.
// A default-constructed handle is null and never valid.
struct BodyId {
  static constexpr uint32_t kNoIndex = 0xFFFFFFFFu;

  uint32_t index = kNoIndex;
  uint32_t generation = 0;

  constexpr bool IsNull() const { return index == kNoIndex; }
  friend constexpr bool operator==(BodyId, BodyId) = default;
};

}  // namespace engine::physics
