#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/ui/Camera.h"

namespace engine::ui {

// The root of a UI tree, drawn as a screen-space overlay. Its rect covers the
// screen; its object's transform sits at the screen centre with the scale
// factor as its scale, so that everything below it is laid out in canvas
// units while world positions come out in screen pixels.
//
// Put canvases at the scene root. A Canvas below another UI object is laid
// out as a plain rect of its parent and does not drive anything.
class Canvas : public Component {
 public:
  static void Reflect(FieldBuilder<Canvas>& f);

  // Adds the object's RectTransform if the object has none.
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // The screen size the layout was designed for, in canvas units.
  glm::vec2 ReferenceResolution() const { return referenceResolution_; }
  void SetReferenceResolution(glm::vec2 resolution);
  // 0 scales with the screen width only, 1 with its height only.
  float MatchWidthOrHeight() const { return matchWidthOrHeight_; }
  void SetMatchWidthOrHeight(float match);
  // Canvases with a higher order are drawn over (and hit before) lower ones.
  int SortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order);

  // Screen pixels per canvas unit: the ratios of the screen's width and
  // height to the reference resolution, blended in log space by
  // MatchWidthOrHeight(). 1 while the reference resolution is not positive.
  float ScaleFactor() const;
  // Overlay canvases have no camera: always none.
  const Camera* WorldCamera() const { return nullptr; }
  // No RectTransform above it: this canvas drives its own rect.
  bool IsRootCanvas() const;

  // Brings every rect below this canvas, and their transforms, up to date.
  void RefreshLayout() const;

  // The enabled root canvases of scene that are active in it, in drawing
  // order: by sorting order, then in the order they were enabled.
  static std::vector<Canvas*> RootCanvasesInDrawOrder(const Scene& scene);

 private:
  // ScaleFactor's last answer and what it was worked out from: every layout
  // check of a rect below reaches the canvas, and the logarithms are most of
  // what such a check costs.
  struct ScaleCache {
    glm::vec2 screen{0};
    glm::vec2 reference{0};
    float match = -1;
    float factor = 1;
  };

  glm::vec2 referenceResolution_{1080, 1920};
  float matchWidthOrHeight_ = 0.5f;
  int sortingOrder_ = 0;
  uint64_t enableSeq_ = 0;
  mutable ScaleCache scale_;
};

}  // namespace engine::ui
