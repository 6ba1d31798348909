/*
 * Tracks the enabled canvases of the current engine context and works out how many screen pixels
 * one canvas unit covers. Enabling and disabling keep the list current, and the draw-order query
 * filters and sorts it afresh on each call. Changing a scaling input only marks the layout as
 * changed; a root canvas's rect asks for the factor again when its layout is next checked.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>

#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"

namespace engine::ui {
namespace {

// Enabled canvases of every scene, found without walking whole scenes (a
// leaf level holds thousands of objects and only a few canvases).
struct Canvases {
  std::vector<Handle<Canvas>> enabled;
};
std::vector<Handle<Canvas>>& EnabledCanvases() { return EngineContext::Current().Get<Canvases>().enabled; }

// Only orders enables: process-wide, like an id counter.
uint64_t gEnableSeq = 0;

}  // namespace

void Canvas::Reflect(FieldBuilder<Canvas>& f) {
  f.Field("referenceResolution", &Canvas::referenceResolution_)
      .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight_)
      .Field("sortingOrder", &Canvas::sortingOrder_);
}

void Canvas::Awake() {
  if (!GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
  if (referenceResolution_.x <= 0 || referenceResolution_.y <= 0)
    Log::Error("Canvas '" + gameObject().Name() + "': referenceResolution must be positive; the canvas is not scaled");
  // Reflect binds the field itself, so a value set that way has not passed through the setter's
  // clamp.
  matchWidthOrHeight_ = std::clamp(matchWidthOrHeight_, 0.0f, 1.0f);
}

void Canvas::OnEnable() {
  // Enabling again takes a new number, so the canvas moves behind its equals in sorting order.
  enableSeq_ = ++gEnableSeq;
  EnabledCanvases().push_back(this);
  RectTransform::MarkLayoutChanged();
}

void Canvas::OnDisable() {
  // Also sweeps out handles whose canvas no longer exists.
  std::erase_if(EnabledCanvases(), [this](const Handle<Canvas>& h) { return !h || h.Get() == this; });
}

void Canvas::SetReferenceResolution(glm::vec2 resolution) {
  assert(resolution.x > 0 && resolution.y > 0 && "the reference resolution is a positive size in canvas units");
  referenceResolution_ = resolution;
  RectTransform::MarkLayoutChanged();
}

void Canvas::SetMatchWidthOrHeight(float match) {
  matchWidthOrHeight_ = std::clamp(match, 0.0f, 1.0f);
  RectTransform::MarkLayoutChanged();
}

// Needs no layout mark: the order moves no rect and is read at each sort.
void Canvas::SetSortingOrder(int order) { sortingOrder_ = order; }

// Blending the logarithms keeps the result fair between growing and shrinking:
// a screen twice as wide and half as high as the reference gives 1 at 0.5.
float Canvas::ScaleFactor() const {
  if (referenceResolution_.x <= 0 || referenceResolution_.y <= 0) return 1;
  glm::vec2 screen = Screen::Size();
  // Comparing the inputs spares the setters from clearing the cache; the initial match of -1 lies
  // outside the clamped range, so the first call computes.
  if (screen == scale_.screen && referenceResolution_ == scale_.reference && matchWidthOrHeight_ == scale_.match)
    return scale_.factor;
  float logWidth = std::log2(screen.x / referenceResolution_.x);
  float logHeight = std::log2(screen.y / referenceResolution_.y);
  // With reference 1080x1920, screen 2160x1920 and match 0.5, the logs are 1 and 0, the blend 0.5
  // and the factor about 1.41.
  scale_ = {screen, referenceResolution_, matchWidthOrHeight_,
            std::exp2(logWidth + (logHeight - logWidth) * matchWidthOrHeight_)};
  return scale_.factor;
}

bool Canvas::IsRootCanvas() const {
  const auto* rect = GetComponent<RectTransform>();
  // Only the direct parent is looked at, so a plain object in between makes a nested canvas a
  // root.
  return !rect || !rect->ParentRect();
}

void Canvas::RefreshLayout() const { RectTransform::EnsureSubtreeLayout(gameObject()); }

std::vector<Canvas*> Canvas::RootCanvasesInDrawOrder(const Scene& scene) {
  std::vector<Canvas*> out;
  for (const Handle<Canvas>& h : EnabledCanvases())
    if (Canvas* c = h.Get(); c && &c->scene() == &scene && c->IsActiveAndEnabled() && c->IsRootCanvas())
      out.push_back(c);
  // std::sort is not stable, so the enable number must settle ties.
  std::sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
    return a->sortingOrder_ != b->sortingOrder_ ? a->sortingOrder_ < b->sortingOrder_ : a->enableSeq_ < b->enableSeq_;
  });
  return out;
}

}  // namespace engine::ui
