#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace engine::render {

// How a part moves while its parameter is on.
enum class MotionKind : uint8_t {
  Spin,   // turns about `axis` through the part's origin, `rate` turns per second (a wheel)
  Hum,    // the whole rig bobs by `amplitude` and sways a little, `rate` radians per second (an engine)
  Swing,  // swings `amplitude` degrees either way about `axis` through its origin, `rate` radians per second (a limb)
  Tilt,   // leans `amplitude` degrees about `axis` through its origin, faster as it goes, and stays there (a fall)
};

// Motion drawn on top of a part's pose while a bool parameter of the
// animator above it is on. The part is the object this sits on; it moves
// everything drawn below it too, after the motions of its own children
// (a leg swings inside a falling body). Axes and pivots are in the
// animator's object space. The motion fades in and out over about a quarter
// of a second. An empty parameter is always on.
class ProceduralMotion : public Component {
 public:
  std::string parameter = "Running";
  MotionKind motion = MotionKind::Hum;
  glm::vec3 axis{1, 0, 0};
  float rate = 17;
  float amplitude = 0.035f;
  float phase = 0;

  static void Reflect(FieldBuilder<ProceduralMotion>& f);

  // The parameter's animator hash (0 for an empty parameter).
  int ParameterId() const;

  // This part's motion at full weight 1 scaled by weight, for a part whose
  // origin is at `pivot` in animator space; game time in seconds.
  glm::mat4 Offset(float weight, double time, const glm::vec3& pivot) const;
  // Moves weight toward 1 while on, toward 0 otherwise.
  static float Approach(float weight, bool on, float deltaTime);

 private:
  mutable std::string hashedName_;
  mutable int hash_ = 0;
};

}  // namespace engine::render

template <>
struct engine::EnumNames<engine::render::MotionKind> {
  static constexpr std::array<std::pair<const char*, engine::render::MotionKind>, 4> kNames{
      {{"Spin", engine::render::MotionKind::Spin},
       {"Hum", engine::render::MotionKind::Hum},
       {"Swing", engine::render::MotionKind::Swing},
       {"Tilt", engine::render::MotionKind::Tilt}}};
};
