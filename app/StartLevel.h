#pragma once

namespace app {

// Makes level the player's current level the way finishing a level does:
// the live record takes the number and is saved, and the level manager
// follows. Call it once the main scene exists (its controller has loaded or
// created the record) and before that scene's first frame, which loads the
// current level. False when there is no record yet.
bool ApplyStartLevel(int level);

}  // namespace app
