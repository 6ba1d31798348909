#include "engine/ui/UiSprites.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine::ui {
namespace {

// The position in this list is the cell index in both Bake and Find. A new name also needs a case
// in Distance, or its cell stays blank.
constexpr std::array<std::string_view, 4> kNames{"ring", "disc", "gear", "hand"};

float Circle(glm::vec2 p, glm::vec2 c, float r) { return glm::length(p - c) - r; }

float Capsule(glm::vec2 p, glm::vec2 a, glm::vec2 b, float r) {
  glm::vec2 pa = p - a, ba = b - a;
  // The nearest point on the segment, as a fraction from a to b. The ends must differ, or this
  // divides zero by zero.
  float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
  return glm::length(pa - ba * h) - r;
}

float RoundBox(glm::vec2 p, glm::vec2 c, glm::vec2 half, float r) {
  // The box shrinks by r here and grows back below, so rounding keeps its outer size.
  glm::vec2 q = glm::abs(p - c) - half + glm::vec2(r);
  return glm::length(glm::max(q, glm::vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

float Gear(glm::vec2 p) {
  glm::vec2 d = p - glm::vec2(0.5f);
  float angle = std::atan2(d.y, d.x);
  // Eight flat-topped teeth: a clipped sine as the rim's radius.
  float tooth = std::clamp(std::sin(angle * 8.0f) * 2.5f, -1.0f, 1.0f) * 0.5f + 0.5f;
  // The rim runs between radius 0.36 in the gaps and 0.46 on the teeth.
  float rim = glm::length(d) - (0.36f + 0.1f * tooth);
  float hole = 0.15f - glm::length(d);
  return std::max(rim, hole);
}

// A hand pointing up with its index finger, the other fingers curled.
float Hand(glm::vec2 p) {
  float d = RoundBox(p, {0.52f, 0.3f}, {0.2f, 0.17f}, 0.08f);          // palm
  d = std::min(d, Capsule(p, {0.42f, 0.4f}, {0.42f, 0.9f}, 0.075f));   // index finger
  d = std::min(d, Capsule(p, {0.55f, 0.42f}, {0.56f, 0.56f}, 0.07f));  // curled fingers
  d = std::min(d, Capsule(p, {0.67f, 0.4f}, {0.68f, 0.52f}, 0.065f));
  d = std::min(d, Capsule(p, {0.35f, 0.3f}, {0.2f, 0.47f}, 0.07f));   // thumb
  d = std::min(d, RoundBox(p, {0.52f, 0.1f}, {0.16f, 0.1f}, 0.04f));  // wrist
  return d;
}

using Shape = float (*)(glm::vec2);

float Disc(glm::vec2 p) { return Circle(p, {0.5f, 0.5f}, 0.47f); }
float Ring(glm::vec2 p) { return std::abs(Circle(p, {0.5f, 0.5f}, 0.43f)) - 0.045f; }

Shape ShapeNamed(std::string_view name) {
  if (name == "disc") return Disc;
  if (name == "ring") return Ring;
  if (name == "gear") return Gear;
  if (name == "hand") return Hand;
  return nullptr;
}

// Coverage of a texel whose centre lies d (cell units, negative inside)
// from the shape's edge: a texel's width of edge is blended.
uint8_t Coverage(float d) {
  float coverage = std::clamp(0.5f - d * UiSprites::kCellSize, 0.0f, 1.0f);
  return static_cast<uint8_t>(coverage * 255.0f + 0.5f);
}

// The gear's teeth cost an arctangent and a sine a texel. Texels clear of
// the band its rim and hole move in (by far more than a texel, so rounding
// cannot tip them) are empty or full whatever the teeth do, and need none.
uint8_t GearCoverage(glm::vec2 p) {
  // Gear's rim lies 0.36 to 0.46 from the centre, its hole's edge at 0.15.
  constexpr float kRimMin = 0.36f, kRimMax = 0.46f, kHole = 0.15f;
  constexpr float kClear = 4.0f / UiSprites::kCellSize;
  float r = glm::length(p - glm::vec2(0.5f));
  if (r > kRimMax + kClear || r < kHole - kClear) return 0;
  if (r < kRimMin - kClear && r > kHole + kClear) return 255;
  return Coverage(Gear(p));
}

// The hand's parts all lie within x 0.13 to 0.745 and below y 0.975, and
// each part's distance is a true distance outside it: texels well clear of
// those bounds are empty without working the parts out.
uint8_t HandCoverage(glm::vec2 p) {
  constexpr float kClear = 4.0f / UiSprites::kCellSize;
  if (p.x < 0.13f - kClear || p.x > 0.745f + kClear || p.y > 0.975f + kClear) return 0;
  return Coverage(Hand(p));
}

uint8_t ShapeCoverage(Shape shape, glm::vec2 p) {
  if (shape == Gear) return GearCoverage(p);
  if (shape == Hand) return HandCoverage(p);
  return Coverage(shape(p));
}

}  // namespace

float UiSprites::Distance(std::string_view name, glm::vec2 p) {
  Shape shape = ShapeNamed(name);
  return shape ? shape(p) : 1e9f;
}

void UiSprites::Bake(render::OverlayAtlas& atlas, int rowBegin) {
  rowBegin_ = rowBegin;
  atlasWidth_ = atlas.width;
  atlasHeight_ = atlas.height;
  for (size_t i = 0; i < kNames.size(); ++i) {
    int x0 = static_cast<int>(i) * kCellSize;
    Shape shape = ShapeNamed(kNames[i]);
    for (int y = 0; y < kCellSize; ++y)
      for (int x = 0; x < kCellSize; ++x) {
        // Atlas rows run top-down inside the cell; shapes are defined y up.
        glm::vec2 p((static_cast<float>(x) + 0.5f) / kCellSize, 1.0f - (static_cast<float>(y) + 0.5f) / kCellSize);
        atlas.coverage[static_cast<size_t>(rowBegin + y) * static_cast<size_t>(atlas.width) +
                       static_cast<size_t>(x0 + x)] = ShapeCoverage(shape, p);
      }
  }
  ++atlas.version;
}

bool UiSprites::Find(std::string_view name, SpriteRegion& out) const {
  auto it = std::find(kNames.begin(), kNames.end(), name);
  if (it == kNames.end() || rowBegin_ < 0) return false;
  auto i = static_cast<float>(it - kNames.begin());
  auto w = static_cast<float>(atlasWidth_), h = static_cast<float>(atlasHeight_);
  // Half a texel in from the cell's edges so neighbours never bleed in.
  out.uvMin = {(i * kCellSize + 0.5f) / w, (static_cast<float>(rowBegin_ + kCellSize) - 0.5f) / h};
  // The top edge has the smaller v. With rowBegin 640 and a height of 1024, v runs from 895.5/1024
  // at the bottom to 640.5/1024 here.
  out.uvMax = {((i + 1) * kCellSize - 0.5f) / w, (static_cast<float>(rowBegin_) + 0.5f) / h};
  return true;
}

}  // namespace engine::ui
