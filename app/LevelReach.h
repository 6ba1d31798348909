#pragma once

#include <string>
#include <vector>

namespace game {
class LevelController;
class PlayerController;
}  // namespace game

namespace app {

// Which leaves of a laid-out leaf level the machine can swallow. A leaf is in
// reach when the machine's mouth can touch it while the leaf's area is open:
//   - it lies no further along +z than the area's forward limit (21, 47.3 or
//     73.7) plus the mouth's reach ahead of the machine;
//   - it lies within the mouth's height;
//   - there is yard under it: the ground the machine stands on, not another
//     solid body and not nothing;
//   - no fixed piece of the level (a gate post, a fence) stands over it. The
//     gates' swinging wings and the areas themselves are not fixed pieces.
// Run it after the level's layout and before the machine has moved.
struct LevelReach {
  std::vector<int> leavesPerArea;
  int total = 0;
  int inReach = 0;
  // One line per area and cause, "area 2: 14 leaves under Gate1/Post0".
  std::vector<std::string> problems;

  static LevelReach Of(const game::LevelController& level, const game::PlayerController& machine);
};

}  // namespace app
