#pragma once

#include "game/input/SwipeManagerBase.h"

namespace game {

// A swipe follower for scenes; the twin of SwipeManager (see SwipeManagerBase). Its flags and OnSwipe
// are its own.
class NewSwipeManager : public SwipeManagerBase<NewSwipeManager> {};

}  // namespace game
