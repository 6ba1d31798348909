/*
 * Binds Image's private members to the field names used through reflection.
 */
#include "engine/ui/Image.h"

namespace engine::ui {

void Image::Reflect(FieldBuilder<Image>& f) {
  f.Field("color", &Image::color_).Field("raycastTarget", &Image::raycastTarget_).Field("sprite", &Image::sprite_);
}

}  // namespace engine::ui
