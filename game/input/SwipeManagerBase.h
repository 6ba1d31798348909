#pragma once

#include <cmath>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Notification.h"
#include "engine/ui/Input.h"

namespace game {

// Follows the primary pointer (the mouse's button, or the first finger that
// drives it) while it is held and publishes a drag whenever the pointer has
// moved more than kSwipeThreshold pixels from its anchor; the anchor then
// moves to the pointer, so a long drag publishes a new swipe every further
// 25 pixels. A press publishes one tap. The swipe flags hold for the frame
// that found the swipe only.
//
// SwipeManager and NewSwipeManager are two components built from this one
// template: the same behaviour, each with its own flags and notification,
// so scenes may carry both without hearing each other.
template <class Derived>
class SwipeManagerBase : public engine::Component {
 public:
  // A published drag: its direction laid onto the ground plane (screen x on
  // world x, screen y on world z, normalised), its length in pixels, and
  // whether it is a tap (then direction and distance are zero).
  struct SwipeAction {
    glm::vec3 dragVectorDirection{0};
    float distance = 0;
    bool tap = false;
  };

  static constexpr float kSwipeThreshold = 25;  // pixels

  inline static bool tap = false;
  inline static bool swipeLeft = false;
  inline static bool swipeRight = false;
  inline static bool swipeUp = false;
  inline static bool swipeDown = false;
  inline static engine::Notification<SwipeAction> OnSwipe;

  bool isDraging = false;
  glm::vec2 startTouch{0};   // the anchor, screen pixels
  glm::vec2 swipeDelta{0};   // pointer minus anchor this frame
  glm::vec3 startTouch3{0};  // the anchor with z = 0

  template <class T>
  static void Reflect(engine::FieldBuilder<T>& f) {
    f.Field("isDraging", &Derived::isDraging)
        .Field("startTouch", &Derived::startTouch)
        .Field("swipeDelta", &Derived::swipeDelta)
        .Field("startTouch3", &Derived::startTouch3);
  }

  glm::vec2 SwipeDelta() const { return swipeDelta; }
  bool IsDragging() const { return isDraging; }
  static bool SwipeLeft() { return swipeLeft; }
  static bool SwipeRight() { return swipeRight; }
  static bool SwipeUp() { return swipeUp; }
  static bool SwipeDown() { return swipeDown; }

  void Update() override {
    tap = swipeLeft = swipeRight = swipeUp = swipeDown = false;
    FollowPointer();
    swipeDelta = glm::vec2(0);
    if (isDraging) MeasureAndPublish();
    if (!isDraging && tap) OnSwipe.Invoke(SwipeAction{glm::vec3(0), 0, true});
    if (glm::length(swipeDelta) > kSwipeThreshold) FlagAndReanchor();
  }

 private:
  using Input = engine::ui::Input;
  using TouchPhase = engine::ui::TouchPhase;

  void FollowPointer() {
    if (Input::GetMouseButtonDown(0)) {
      Press(Input::MousePosition());
    } else if (Input::GetMouseButtonUp(0)) {
      Reset();
    }
    if (Input::TouchCount() == 0) return;
    const engine::ui::Touch& first = Input::GetTouch(0);
    if (first.phase == TouchPhase::Began) {
      Press(first.position);
    } else if (first.phase == TouchPhase::Ended || first.phase == TouchPhase::Canceled) {
      Reset();
    }
  }

  void Press(glm::vec2 at) {
    tap = true;
    isDraging = true;
    startTouch = at;
    startTouch3 = glm::vec3(at, 0);
  }

  void Reset() {
    startTouch = swipeDelta = glm::vec2(0);
    isDraging = false;
  }

  void MeasureAndPublish() {
    glm::vec3 d(0);
    if (Input::GetMouseButton(0)) {
      glm::vec2 pointer = Input::MousePosition();
      swipeDelta = pointer - startTouch;
      glm::vec3 diff = glm::vec3(pointer, 0) - startTouch3;
      float length = glm::length(diff);
      if (length > 0.00001f) d = diff / length;
    }
    float distance = glm::length(swipeDelta);
    if (distance > kSwipeThreshold) {
      OnSwipe.Invoke(SwipeAction{glm::vec3(d.x, 0, d.y), distance, false});
    } else if (tap) {
      OnSwipe.Invoke(SwipeAction{glm::vec3(0), 0, true});
    }
  }

  void FlagAndReanchor() {
    if (std::abs(swipeDelta.x) > std::abs(swipeDelta.y)) {
      (swipeDelta.x < 0 ? swipeLeft : swipeRight) = true;
    } else {
      (swipeDelta.y < 0 ? swipeDown : swipeUp) = true;
    }
    if (!Input::GetMouseButton(0)) return;
    startTouch = Input::MousePosition();
    startTouch3 = glm::vec3(startTouch, 0);
  }
};

}  // namespace game
