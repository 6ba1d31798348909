#pragma once

#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"

namespace game {

class EnemyCapsule;

// One block of enemies as the spawners lay it out: rows of amountInRow
// along +z from origin, rows side by side along +x, spacing apart both ways,
// every enemy at origin's height with the identity rotation. Each slot asks
// the pool for an inactive object tagged poolTag (none left: the rest of the
// block is dropped); `choose` names the enemy component to revive, and a slot
// where it names none is skipped but still takes its place on the grid.
// Placed enemies pursue `target` and are revived with startMovement.
struct EnemyGrid {
  glm::vec3 origin{0};
  float spacing = 1.5f;
  std::string poolTag;
  int amount = 0;
  int amountInRow = 0;
  engine::Handle<engine::GameObject> target;
  bool startMovement = false;
  std::function<EnemyCapsule*(engine::GameObject&)> choose;

  // Returns how many enemies were placed.
  int Place() const;
  // The grid positions of a block, for debug drawing and tests.
  static std::vector<glm::vec3> Positions(const glm::vec3& origin, int amount, int amountInRow, float spacing);
};

}  // namespace game
