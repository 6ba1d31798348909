#pragma once

#include <memory>

#include "engine/core/Mesh.h"

namespace engine::render {

// The drawn shape of a leaf: a pointed oval blade folded along its midrib,
// about 2.2 long (z) and 1.45 wide (x) at unit scale, lying in the XZ plane, so
// that a grid of leaves overlaps into a carpet. Built once.
std::shared_ptr<const Mesh> LeafShape();

}  // namespace engine::render
