#pragma once

#include <string_view>

#include <glm/glm.hpp>

namespace engine::render {

// Motion drawn on top of an object's pose while its animator's "Running"
// parameter is on: wheels (objects named "Wheel...") roll about their axle,
// a figure's limbs ("LegL", "ArmR", ...) swing as it walks, everything else
// hums with a small bob and sway. weight fades
// the motion in and out (0 still, 1 full); time is game seconds.
class ProceduralMotion {
 public:
  // The extra local transform for an object of that name, applied between
  // its parent's world matrix and its own local pose.
  static glm::mat4 Offset(std::string_view objectName, float weight, double time, const glm::mat4& localPose);
  // Moves weight toward 1 while running, toward 0 otherwise, over about a
  // quarter of a second.
  static float Approach(float weight, bool running, float deltaTime);
};

}  // namespace engine::render
