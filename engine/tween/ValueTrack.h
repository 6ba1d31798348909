#pragma once

#include <variant>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/tween/Accessors.h"
#include "engine/tween/CatmullRomPath.h"

namespace engine::tween {

// What a value tween animates and how. The tween's clock supplies the
// progress; these only read the start and write values.

// From start to end in a straight blend: floats, 2D and 3D vectors.
template <typename T>
struct LerpTrack {
  Getter<T> get;
  Setter<T> set;
  T start{};
  T end{};
};

// From the current rotation to an Euler target, the short way round.
struct RotationTrack {
  Getter<glm::quat> get;
  Setter<glm::quat> set;
  glm::quat start{1.0f, 0.0f, 0.0f, 0.0f};
  glm::quat end{1.0f, 0.0f, 0.0f, 0.0f};
};

// Out by `punch` and back to `start`, see PunchShape.
struct PunchTrack {
  Getter<glm::vec3> get;
  Setter<glm::vec3> set;
  glm::vec3 start{0.0f};
  glm::vec3 punch{0.0f};
  int vibrato = 1;
  float elasticity = 1.0f;
};

// Along a curve from its first waypoint to its last; it reads nothing.
struct PathTrack {
  Setter<glm::vec3> set;
  CatmullRomPath path;
};

using ValueTrack = std::variant<LerpTrack<float>, LerpTrack<glm::vec2>, LerpTrack<glm::vec3>,
                                RotationTrack, PunchTrack, PathTrack>;

// Reads the track's start value from its getter (paths have none to read).
void CaptureStart(ValueTrack& track);

// Writes the value at linear progress `progress` in [0, 1], eased to `eased`.
// Progress 1 writes the end value exactly (for a punch, exactly its start).
void ApplyTrack(ValueTrack& track, float progress, float eased);

// Replace the start or the end value. False when the track animates another
// type: for a rotation a vec3 is an Euler target in degrees, for a punch the
// start is the rest value and the end is the punch vector, a path has neither.
bool SetTrackStart(ValueTrack& track, float value);
bool SetTrackStart(ValueTrack& track, const glm::vec2& value);
bool SetTrackStart(ValueTrack& track, const glm::vec3& value);
bool SetTrackStart(ValueTrack& track, const glm::quat& value);
bool SetTrackEnd(ValueTrack& track, float value);
bool SetTrackEnd(ValueTrack& track, const glm::vec2& value);
bool SetTrackEnd(ValueTrack& track, const glm::vec3& value);

}  // namespace engine::tween
