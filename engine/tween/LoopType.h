#pragma once

namespace engine::tween {

// What a looping tween does at the end of each loop.
enum class LoopType {
  Restart,  // jump back to the start and play forward again
  Yoyo,     // play backward to the start, then forward, and so on (value tweens only)
};

}  // namespace engine::tween
