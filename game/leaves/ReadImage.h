#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Image.h"
#include "engine/core/Template.h"

namespace game {

// Builds wall and ground tiles from a black-and-white image on its first
// frame: a white pixel makes a wall, a black one a ground tile.
class ReadImage : public engine::Component {
 public:
  std::shared_ptr<const engine::Image> image;
  std::shared_ptr<const engine::Template> wallObject;
  std::shared_ptr<const engine::Template> groundObject;

  static void Reflect(engine::FieldBuilder<ReadImage>& f) {
    f.Field("image", &ReadImage::image).Field("wallObject", &ReadImage::wallObject).Field("groundObject", &ReadImage::groundObject);
  }
  void Start() override;
};

}  // namespace game
