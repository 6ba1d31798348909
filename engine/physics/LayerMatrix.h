#pragma once

#include <array>
#include <cstdint>

namespace engine::physics {

// Which of the 32 layers collide with which. Symmetric; every pair collides
// until told otherwise. Ignoring a pair silences its collisions and its
// trigger contacts alike. Queries do not consult it: they take a mask.
class LayerMatrix {
 public:
  static constexpr uint32_t kLayerCount = 32;

  LayerMatrix();

  // a and b in 0..31; a == b is allowed.
  void IgnoreLayerCollision(uint32_t a, uint32_t b, bool ignore = true);
  bool Collides(uint32_t a, uint32_t b) const;
  // The layers that `layer` collides with, one bit per layer.
  uint32_t Mask(uint32_t layer) const;

  static constexpr uint32_t Bit(uint32_t layer) { return 1u << layer; }

 private:
  std::array<uint32_t, kLayerCount> rows_;
};

}  // namespace engine::physics
