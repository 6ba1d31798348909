#pragma once

#include <string_view>

#include <glm/glm.hpp>

#include "engine/render/Overlay.h"

namespace engine::ui {

// Where a sprite lies in the overlay atlas.
struct SpriteRegion {
  glm::vec2 uvMin{0};  // bottom left of the sprite as drawn
  glm::vec2 uvMax{0};  // top right
};

// The game's sprites, drawn as coverage shapes in code: "ring" (the
// joystick's ring), "disc" (its knob), "gear" (the settings button) and
// "hand" (the swipe tutorial's pointing hand).
class UiSprites {
 public:
  static constexpr int kCellSize = 256;

  // Draws every sprite into the atlas in a row of cells starting at
  // rowBegin (kCellSize rows are used).
  void Bake(render::OverlayAtlas& atlas, int rowBegin);
  // False for a name that is not one of the game's sprites.
  bool Find(std::string_view name, SpriteRegion& out) const;

  // Signed distance of a point (cell units, 0..1 each way, y up) to the
  // named shape; negative inside. 1e9 for an unknown name.
  static float Distance(std::string_view name, glm::vec2 p);

 private:
  int rowBegin_ = -1;
  int atlasWidth_ = 0;
  int atlasHeight_ = 0;
};

}  // namespace engine::ui
