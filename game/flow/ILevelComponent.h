#pragma once

namespace game {

class LevelManager;

// A component of a level template that the level manager publishes while its
// level is the current one (the level's controller, its obstacle registry, its
// wave spawner), so that the game flow reaches them without knowing their
// kinds.
class ILevelComponent {
 public:
  virtual ~ILevelComponent() = default;
  // Called by the level manager right after it instantiated the level this
  // component belongs to, for each such component in hierarchy order (an
  // object's own components, then its children's); the manager's slots are
  // empty before the first call. Fills the manager's slot of this kind unless
  // an earlier component already did.
  virtual void PublishTo(LevelManager& manager) = 0;
};

}  // namespace game
