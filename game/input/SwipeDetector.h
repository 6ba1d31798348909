#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Notification.h"
#include "game/input/SwipeData.h"

namespace game {

// Classifies a finished stroke of the first touch into one of eight
// directions and publishes it once, when the touch ends or is cancelled. A
// stroke too short on both axes is published too, as None. Only touches
// count; the mouse alone never makes a stroke.
class SwipeDetector : public engine::Component {
 public:
  static engine::Notification<SwipeData> OnSwipe;

  float minimumHorizontalSwipeDistance = 20;  // pixels; travel must exceed it
  float minimumVerticalSwipeDistance = 20;    // pixels
  bool supportDiagonalDetection = false;
  glm::vec2 startPosition{0};
  glm::vec2 endPosition{0};

  template <class T>
  static void Reflect(engine::FieldBuilder<T>& f);

  void Update() override;

  // The direction of a stroke whose travel is start minus end (so a stroke
  // to the right has dx < 0 and one upwards dy < 0).
  SwipeDirection Classify(glm::vec2 deltaSwipe) const;

 private:
  glm::vec2 DeltaSwipe() const { return startPosition - endPosition; }
  SwipeDirection ClassifyDiagonal(glm::vec2 delta) const;
  SwipeDirection ClassifyStraight(glm::vec2 delta) const;
};

template <class T>
void SwipeDetector::Reflect(engine::FieldBuilder<T>& f) {
  f.Field("minimumHorizontalSwipeDistance", &SwipeDetector::minimumHorizontalSwipeDistance)
      .Field("minimumVerticalSwipeDistance", &SwipeDetector::minimumVerticalSwipeDistance)
      .Field("supportDiagonalDetection", &SwipeDetector::supportDiagonalDetection)
      .Field("startPosition", &SwipeDetector::startPosition)
      .Field("endPosition", &SwipeDetector::endPosition);
}

}  // namespace game
