#pragma once

namespace game {

// A level component with more to do than its reset: a rescue level starts
// its group and enemies on the first touch and stops them before another
// level replaces it. The level manager publishes it (through
// ILevelComponent) beside the level's IReset; leaf levels have none.
class ILevelFlow {
 public:
  virtual ~ILevelFlow() = default;
  // The first touch after a level reset, once play has begun.
  virtual void StartPlay() = 0;
  // Right before the next level template replaces this level.
  virtual void Unload() = 0;
};

}  // namespace game
