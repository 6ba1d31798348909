#pragma once

namespace game {

// The physics settings applied once at start-up.
class GlobalSettings {
 public:
  // The machine's body ("Player") and the leaves ("Leaf") pass through each
  // other without contacts; the mouth trigger sits on another layer.
  static void ApplySettings();
};

}  // namespace game
