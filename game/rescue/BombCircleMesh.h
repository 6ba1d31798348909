#pragma once

#include <memory>

#include "engine/core/Mesh.h"

namespace game {

// The bomb's ground circle, flat on the XZ plane at y = 0, facing up, of
// outer radius 0.5 (the circle's scale is its diameter, as a unit sphere's):
// "BombRing" is the rim that marks how far the blast reaches, "BombDisc"
// the area inside it. Both lie over the floor (drawsOverSurface).
std::shared_ptr<const engine::Mesh> BombRingMesh();
std::shared_ptr<const engine::Mesh> BombDiscMesh();

}  // namespace game
