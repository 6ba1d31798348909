/*
 * Goes over the image pixel by pixel and places one tile per matching pixel, one unit apart,
 * roughly centred on the world origin.
 */
#include "game/leaves/ReadImage.h"

#include "engine/core/Color.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace game {

void ReadImage::Start() {
  if (!image) return;
  const int w = image->Width(), h = image->Height();
  // Integer halves: a width of 5 puts columns at x -2 to 2, a width of 4 at -2 to 1.
  glm::vec3 origin(-static_cast<float>(w / 2), 0, -static_cast<float>(h / 2));
  const engine::Color white{1, 1, 1, 1}, black{0, 0, 0, 1};
  for (int q = 0; q < h; ++q)
    for (int c = 0; c < w; ++c) {
      const engine::Color& p = image->Pixel(c, q);
      // Exact matches: a pixel of another shade leaves a gap.
      const auto& prefab = p == white ? wallObject : p == black ? groundObject : nullptr;
      if (!prefab) continue;
      engine::GameObject* copy = scene().Instantiate(*prefab);
      copy->transform().SetPositionAndRotation(origin + glm::vec3(c, 0, q), glm::quat(1, 0, 0, 0));
    }
}

}  // namespace game
