#pragma once

#include <string>

#include "engine/core/Color.h"
#include "engine/core/Fields.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

// A coloured rectangle filling its RectTransform, optionally drawn with a
// sprite from the images of the assets. An image catches pointer events
// unless raycastTarget is off.
class Image : public Graphic {
 public:
  static void Reflect(FieldBuilder<Image>& f);

  const engine::Color& GetColor() const { return color_; }
  void SetColor(const engine::Color& color) { color_ = color; }
  bool RaycastTarget() const override { return raycastTarget_; }
  void SetRaycastTarget(bool target) { raycastTarget_ = target; }
  // The image asset's name; empty draws a plain rectangle.
  const std::string& Sprite() const { return sprite_; }
  void SetSprite(std::string sprite) { sprite_ = std::move(sprite); }

 private:
  engine::Color color_{1, 1, 1, 1};
  bool raycastTarget_ = true;
  std::string sprite_;
};

}  // namespace engine::ui
