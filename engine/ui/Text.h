#pragma once

#include <string>

#include "engine/core/Color.h"
#include "engine/core/Fields.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextAnchor.h"

namespace engine::ui {

// A text label: the string it shows, drawn in its rect from a TTF font.
// Labels let pointer events through unless raycastTarget is turned on.
class Text : public Graphic {
 public:
  static void Reflect(FieldBuilder<Text>& f);

  const std::string& GetText() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }
  // Pixel height of a line at the canvas's reference resolution.
  int FontSize() const { return fontSize_; }
  void SetFontSize(int size) { fontSize_ = size; }
  const engine::Color& GetColor() const { return color_; }
  void SetColor(const engine::Color& color) { color_ = color; }
  TextAnchor Alignment() const { return alignment_; }
  void SetAlignment(TextAnchor alignment) { alignment_ = alignment; }
  // The font asset's name; empty uses the game's default font.
  const std::string& Font() const { return font_; }
  void SetFont(std::string font) { font_ = std::move(font); }
  bool RaycastTarget() const override { return raycastTarget_; }
  void SetRaycastTarget(bool target) { raycastTarget_ = target; }

 private:
  std::string text_;
  int fontSize_ = 14;
  engine::Color color_{0.196f, 0.196f, 0.196f, 1};
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  std::string font_;
  bool raycastTarget_ = false;
};

}  // namespace engine::ui
