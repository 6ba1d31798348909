/*
 * Applies the reading, writing and replacing of start and end values to whichever alternative a
 * ValueTrack holds. CaptureStart and ApplyTrack dispatch with std::visit, so each alternative
 * needs an overload in both visitors. The setters probe with std::get_if instead, because a value
 * of the wrong type is an ordinary outcome reported as false.
 */
#include "engine/tween/ValueTrack.h"

#include "engine/tween/EulerRotation.h"
#include "engine/tween/Punch.h"

namespace engine::tween {
namespace {

template <typename T>
T Blend(const T& start, const T& end, float eased) {
  // Not clamped, so an eased value above 1 runs past the end: from 0 to 10 at 1.1 gives 11.
  return start + (end - start) * eased;
}

struct Capture {
  template <typename T>
  void operator()(LerpTrack<T>& t) const { t.start = t.get(); }
  void operator()(RotationTrack& t) const { t.start = t.get(); }
  void operator()(PunchTrack& t) const { t.start = t.get(); }
  void operator()(PathTrack&) const {}
};

struct Apply {
  float progress;
  float eased;

  template <typename T>
  void operator()(LerpTrack<T>& t) const {
    // Tests the linear progress, not the eased value, which may reach 1 earlier; the stored end
    // also avoids the rounding of the blend.
    t.set(progress >= 1.0f ? t.end : Blend(t.start, t.end, eased));
  }
  void operator()(RotationTrack& t) const {
    t.set(progress >= 1.0f ? t.end : SlerpShortest(t.start, t.end, eased));
  }
  void operator()(PunchTrack& t) const {
    // There is no branch for the end here, so landing exactly on start depends on PunchShape
    // returning 0 for the final eased value.
    t.set(t.start + t.punch * PunchShape(eased, t.vibrato, t.elasticity));
  }
  void operator()(PathTrack& t) const { t.set(t.path.PointAt(progress >= 1.0f ? 1.0f : eased)); }
};

}  // namespace

void CaptureStart(ValueTrack& track) { std::visit(Capture{}, track); }

void ApplyTrack(ValueTrack& track, float progress, float eased) {
  std::visit(Apply{progress, eased}, track);
}

bool SetTrackStart(ValueTrack& track, float value) {
  auto* lerp = std::get_if<LerpTrack<float>>(&track);
  // A later CaptureStart overwrites this, so a start given by hand lasts only if the caller skips
  // the capture.
  if (lerp) lerp->start = value;
  return lerp != nullptr;
}

bool SetTrackStart(ValueTrack& track, const glm::vec2& value) {
  auto* lerp = std::get_if<LerpTrack<glm::vec2>>(&track);
  if (lerp) lerp->start = value;
  return lerp != nullptr;
}

bool SetTrackStart(ValueTrack& track, const glm::vec3& value) {
  if (auto* lerp = std::get_if<LerpTrack<glm::vec3>>(&track)) {
    lerp->start = value;
  } else if (auto* punch = std::get_if<PunchTrack>(&track)) {
    punch->start = value;
  } else if (auto* rotation = std::get_if<RotationTrack>(&track)) {
    rotation->start = QuatFromEulerDegrees(value);
  } else {
    return false;
  }
  return true;
}

bool SetTrackStart(ValueTrack& track, const glm::quat& value) {
  auto* rotation = std::get_if<RotationTrack>(&track);
  if (rotation) rotation->start = value;
  return rotation != nullptr;
}

bool SetTrackEnd(ValueTrack& track, float value) {
  auto* lerp = std::get_if<LerpTrack<float>>(&track);
  if (lerp) lerp->end = value;
  return lerp != nullptr;
}

bool SetTrackEnd(ValueTrack& track, const glm::vec2& value) {
  auto* lerp = std::get_if<LerpTrack<glm::vec2>>(&track);
  if (lerp) lerp->end = value;
  return lerp != nullptr;
}

bool SetTrackEnd(ValueTrack& track, const glm::vec3& value) {
  if (auto* lerp = std::get_if<LerpTrack<glm::vec3>>(&track)) {
    lerp->end = value;
  } else if (auto* punch = std::get_if<PunchTrack>(&track)) {
    // An offset from start, not a position: with start (1,0,0) and punch (0,2,0), a shape value of
    // 0.5 writes (1,1,0).
    punch->punch = value;
  } else if (auto* rotation = std::get_if<RotationTrack>(&track)) {
    rotation->end = QuatFromEulerDegrees(value);
  } else {
    return false;
  }
  return true;
}

}  // namespace engine::tween
