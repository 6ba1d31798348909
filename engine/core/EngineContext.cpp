#include "engine/core/EngineContext.h"

#include <algorithm>
#include <cassert>

namespace engine {

EngineContext::~EngineContext() {
  EngineContext* before = current_.load(std::memory_order_acquire);
  // The states' destructors reach their services through the static calls.
  SetCurrent(this);
  // A destructor may make a state again (an object destroyed late asks its
  // scene's registry): whatever was made is destroyed before the end.
  while (StateCount() > 0) {
    DestroyStates(false);
    DestroyStates(true);
  }
  SetCurrent(before == this ? nullptr : before);
}

// Never destroyed, so that destructors running after main() may still log
// and resolve handles.
EngineContext& EngineContext::Default() {
  static EngineContext* context = new EngineContext;
  return *context;
}

std::size_t EngineContext::NextSlotIndex() {
  static std::atomic<std::size_t> next{0};
  const std::size_t index = next.fetch_add(1);
  assert(index < kMaxSlots && "EngineContext: more service states than kMaxSlots; raise it");
  return index;
}

std::size_t EngineContext::StateCount() const {
  std::lock_guard lock(mutex_);
  return made_.size();
}

void* EngineContext::Make(Slot& slot, void* (*make)(), void (*destroy)(void*), bool last) {
  std::lock_guard lock(mutex_);
  if (void* state = slot.state.load(std::memory_order_acquire)) return state;
  void* state = make();
  slot.destroy = destroy;
  slot.last = last;
  made_.push_back(static_cast<std::size_t>(&slot - slots_.data()));
  slot.state.store(state, std::memory_order_release);
  return state;
}

// Destroys, newest first, every state whose kOutlivesOtherStates mark is last.
void EngineContext::DestroyStates(bool last) {
  for (;;) {
    void* state = nullptr;
    void (*destroy)(void*) = nullptr;
    {
      std::lock_guard lock(mutex_);
      auto it = std::find_if(made_.rbegin(), made_.rend(), [&](std::size_t i) { return slots_[i].last == last; });
      if (it == made_.rend()) return;
      Slot& slot = slots_[*it];
      made_.erase(std::next(it).base());
      // Emptied first: whatever asks for this state while it goes gets a
      // fresh one, which is destroyed in its turn.
      state = slot.state.exchange(nullptr, std::memory_order_acq_rel);
      destroy = slot.destroy;
    }
    destroy(state);
  }
}

ScopedEngineContext::~ScopedEngineContext() { EngineContext::SetCurrent(previous_); }

}  // namespace engine
