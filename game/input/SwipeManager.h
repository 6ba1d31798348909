#pragma once

#include "game/input/SwipeManagerBase.h"

namespace game {

// A swipe follower for scenes; see SwipeManagerBase. Its flags and OnSwipe
// are its own.
class SwipeManager : public SwipeManagerBase<SwipeManager> {};

}  // namespace game
