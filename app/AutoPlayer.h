#pragma once

#include <vector>

#include <glm/glm.hpp>

namespace engine {
class GameObject;
}

namespace app {

// The built-in player. Every frame, before the engine's tick, it looks at
// the game the way a person would (where the machine is, which area is open,
// which panel is up) and answers through the real input path: a finger held
// on the joystick's touch area and moved toward where it wants to drive, and
// taps on the panels' buttons. In a rescue level it touches once to start,
// then swipes toward the live enemies nearest the ally group.
class AutoPlayer {
 public:
  void BeforeFrame();
  int ButtonPresses() const { return presses_; }

 private:
  enum class Finger { Up, Down };

  bool TapVisibleButton();
  void Drive();
  void PlayRescue();
  bool NearestThreat(glm::vec3& out) const;
  glm::vec2 ScreenDirection(const glm::vec3& worldDirection) const;
  void PlanArea(int area);
  glm::vec2 StickFor(const glm::vec3& worldDirection) const;
  bool NearestLeaf(int area, glm::vec3& out) const;
  void Press(const glm::vec2& screen);
  void MoveTo(const glm::vec2& screen);
  void Release();

  Finger finger_ = Finger::Up;
  glm::vec2 pressPoint_{0};
  std::vector<glm::vec3> route_;
  size_t next_ = 0;
  int plannedArea_ = -1;
  int panelFrames_ = 0;
  int presses_ = 0;
  int tapCooldown_ = 0;
  // A swipe in the making: frames since its press (0: none), and where the
  // finger goes on its second frame.
  int swipeFrame_ = 0;
  glm::vec2 swipeTo_{0};
  int throwWait_ = 0;
};

}  // namespace app
