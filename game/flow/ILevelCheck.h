#pragma once

#include <string>

namespace game {

// What a level reports to the level check (leafgame --check-levels) while the
// built-in player plays it. Leaf levels need nothing of this: the check reads
// their LevelController. A level of another kind puts one component that
// implements ILevelCheck on its template; the check finds it in the live
// level instance and reads it after every frame.
struct LevelCheckFigures {
  std::string kind = "rescue";  // the table's "kind" column
  int bombsThrown = 0;
  int enemiesKilled = 0;
  int alliesLeft = 0;   // allies still blue: the margin of a win
  int alliesTotal = 0;  // allies the level started with
  bool lost = false;    // the level was failed (every ally turned)
  // A designer's error the level finds in its own data (a spawn spot off the
  // ground, a landing pad nobody can reach), or empty. Makes the check fail.
  std::string problem;
};

class ILevelCheck {
 public:
  virtual ~ILevelCheck() = default;
  // Called once per frame by the check, after the frame; cheap.
  virtual LevelCheckFigures CheckFigures() const = 0;
};

}  // namespace game
