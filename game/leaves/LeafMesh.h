#pragma once

#include <memory>

#include "engine/core/Mesh.h"

namespace game {

// The mesh "Leaf" that the leaf templates show: a pointed oval blade folded
// along its midrib, about 2.2 long (z) and 1.45 wide (x) at unit scale, lying
// in the XZ plane, so that a grid of leaves overlaps into a carpet. Its
// collider is a box set in the template, not this shape. Built once.
std::shared_ptr<const engine::Mesh> LeafMesh();

}  // namespace game
