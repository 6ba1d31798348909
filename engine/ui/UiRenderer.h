#pragma once

#include <memory>
#include <set>
#include <string>

#include <glm/glm.hpp>

#include "engine/render/Overlay.h"
#include "engine/ui/Font.h"
#include "engine/ui/UiSprites.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace engine::ui {

class EventSystem;
class Image;
class RectTransform;
class Text;

// Turns a scene's UI into overlay quads, canvases in drawing order and each
// canvas depth first (a parent under its children, earlier siblings under
// later ones), the same order the event system hits them in:
//   images   a rect in their colour, rounded unless they cover the screen,
//            or the named sprite (opaque ones with a soft shadow)
//   text     glyphs of the game's font, with a soft drop shadow
//   buttons  while the pointer holds them: darker and a little smaller
// Everything follows the rect's transform, so a pulsing scale shows.
class UiRenderer {
 public:
  static constexpr const char* kDefaultFont = "DejaVuSans-Bold";

  UiRenderer();
  ~UiRenderer();

  void Build(Scene& scene, render::Overlay& out);
  // The game's font, baked on first use; none when it cannot be loaded.
  const Font* DefaultFont();
  const render::OverlayAtlas& Atlas() const { return atlas_; }

 private:
  void EnsureAtlas();
  void Walk(GameObject& object, const glm::mat4& press, EventSystem* events, render::Overlay& out);
  void AddImage(const Image& image, const RectTransform& rect, const glm::mat4& world, float tint,
                render::Overlay& out);
  void AddText(const Text& text, const RectTransform& rect, const glm::mat4& world, render::Overlay& out);
  bool IsPressed(GameObject& object, EventSystem* events) const;

  render::OverlayAtlas atlas_;
  std::unique_ptr<Font> font_;
  UiSprites sprites_;
  bool atlasBuilt_ = false;
  std::set<std::string, std::less<>> reported_;
};

}  // namespace engine::ui
