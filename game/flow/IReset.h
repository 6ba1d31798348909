#pragma once

namespace game {

// Something the game controller puts back to its state before play on every
// level reset.
class IReset {
 public:
  virtual ~IReset() = default;
  virtual void ResetToDefault() = 0;
};

}  // namespace game
