/*
 * Binds the label's private fields to the names under which reflection reads and writes them.
 */
#include "engine/ui/Text.h"

namespace engine::ui {

void Text::Reflect(FieldBuilder<Text>& f) {
  f.Field("text", &Text::text_)
      .Field("fontSize", &Text::fontSize_)
      .Field("color", &Text::color_)
      .Field("alignment", &Text::alignment_)
      .Field("font", &Text::font_)
      .Field("raycastTarget", &Text::raycastTarget_);
}

}  // namespace engine::ui
