/*
 * Turns the first touch into one published stroke: Update stores the start on Began, then on Ended
 * or Canceled takes the end and passes start minus end through Classify to the static OnSwipe.
 * Movement in between is ignored, so the two end points alone decide the direction.
 */
#include "game/input/SwipeDetector.h"

#include <cmath>

#include "engine/ui/Input.h"

namespace game {

using engine::ui::Input;
using engine::ui::TouchPhase;

engine::Notification<SwipeData> SwipeDetector::OnSwipe;

void SwipeDetector::Update() {
  if (Input::TouchCount() == 0) return;
  const engine::ui::Touch& touch = Input::GetTouch(0);
  if (touch.phase == TouchPhase::Began) {
    startPosition = endPosition = touch.position;
  } else if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) {
    endPosition = touch.position;
    OnSwipe.Invoke(SwipeData{startPosition, endPosition, Classify(DeltaSwipe()), glm::vec2(0)});
  }
}

SwipeDirection SwipeDetector::Classify(glm::vec2 deltaSwipe) const {
  return supportDiagonalDetection ? ClassifyDiagonal(deltaSwipe) : ClassifyStraight(deltaSwipe);
}

// With both minimums at 20, a travel of (-30, 25) gives Right from x and Down from y, joined to
// RightDown; (-30, 20) stays Right, because a minimum must be exceeded.
SwipeDirection SwipeDetector::ClassifyDiagonal(glm::vec2 d) const {
  SwipeDirection h = SwipeDirection::None;
  if (std::abs(d.x) > minimumHorizontalSwipeDistance) h = d.x < 0 ? SwipeDirection::Right : SwipeDirection::Left;
  if (std::abs(d.y) <= minimumVerticalSwipeDistance) return h;
  return h | (d.y < 0 ? SwipeDirection::Up : SwipeDirection::Down);
}

SwipeDirection SwipeDetector::ClassifyStraight(glm::vec2 d) const {
  bool horizontal = std::abs(d.x) > minimumHorizontalSwipeDistance;
  bool vertical = std::abs(d.y) > minimumVerticalSwipeDistance;
  if (!horizontal && !vertical) return SwipeDirection::None;
  // Equal travel on both axes counts as horizontal.
  if (std::abs(d.y) > std::abs(d.x)) return d.y < 0 ? SwipeDirection::Up : SwipeDirection::Down;
  return d.x < 0 ? SwipeDirection::Right : SwipeDirection::Left;
}

}  // namespace game
