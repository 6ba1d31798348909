/*
 * Treats background and minimise signals as paused and the rest as running, and reports a value
 * when that state flips.
 */
#include "engine/platform/Lifecycle.h"

namespace engine::platform {

std::optional<bool> Lifecycle::Apply(LifecycleSignal signal) {
  bool pause = signal == LifecycleSignal::WillEnterBackground || signal == LifecycleSignal::DidEnterBackground ||
               signal == LifecycleSignal::Minimized;
  if (pause == paused_) return std::nullopt;
  paused_ = pause;
  return pause;
}

}  // namespace engine::platform
