/*
 * Keeps one 32-bit row per layer and writes each pair into both rows, so a lookup reads just one.
 */
#include "engine/physics/LayerMatrix.h"

#include <cassert>

namespace engine::physics {

LayerMatrix::LayerMatrix() { rows_.fill(0xFFFFFFFFu); }

void LayerMatrix::IgnoreLayerCollision(uint32_t a, uint32_t b, bool ignore) {
  assert(a < kLayerCount && b < kLayerCount && "layers are 0..31");
  if (ignore) {
    // Ignoring layers 2 and 5 clears bit 5 of row 2 and bit 2 of row 5.
    rows_[a] &= ~Bit(b);
    rows_[b] &= ~Bit(a);
  } else {
    rows_[a] |= Bit(b);
    rows_[b] |= Bit(a);
  }
}

bool LayerMatrix::Collides(uint32_t a, uint32_t b) const {
  assert(a < kLayerCount && b < kLayerCount && "layers are 0..31");
  return (rows_[a] & Bit(b)) != 0;
}

uint32_t LayerMatrix::Mask(uint32_t layer) const {
  assert(layer < kLayerCount && "layers are 0..31");
  return rows_[layer];
}

}  // namespace engine::physics
