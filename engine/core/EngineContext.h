#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <mutex>
#include <vector>

#include "engine/core/HandleSlot.h"

namespace engine {

// Everything the engine's services remember lives in one context: time,
// input, the random stream, the assets root and caches, the project's tags
// and layers, the physics layer matrix, the handle table, the log's sinks,
// the pinned wall clock, the current engine, the shared materials and
// meshes, the per-scene registries of drawing systems and virtual cameras,
// the canvases, the default tween manager and the installed audio, haptics,
// analytics and social clients. The services keep their static calls
// (Time::DeltaTime(), Log::Info(...)); each reads the current context.
//
// Each module keeps its own state type private to its .cpp file and asks
// the context for it with Get<State>(): made (value-initialised) on first
// use, destroyed with the context. So engine/core never learns the types of
// the modules above it.
//
// When no context was made current, the services use a default one that
// lives for the whole process (destructors running after main() may still
// log and resolve handles). A test or tool that wants a clean slate makes a
// ScopedEngineContext; the game's main() makes one too, so that everything
// it installed is torn down in order before the process ends.
//
// Rules:
// - Objects (and engines) are made and destroyed under the same context,
//   and an engine is destroyed before its context.
// - Only the main thread switches the current context. Worker threads (the
//   scene loader, the analytics senders) log and read assets through
//   whichever context is current; Get() is safe from any thread.
// - Destroying a context destroys its states in the reverse order of their
//   making, with the context current meanwhile; states marked
//   kOutlivesOtherStates (the handle table, the log) go last, since other
//   states' destructors destroy objects and log.
class EngineContext {
 public:
  EngineContext() = default;
  ~EngineContext();
  EngineContext(const EngineContext&) = delete;
  EngineContext& operator=(const EngineContext&) = delete;

  // The context the static services use now.
  static EngineContext& Current() {
    EngineContext* context = current_.load(std::memory_order_acquire);
    return context ? *context : Default();
  }
  // Makes context the current one; nullptr goes back to the default one.
  static void SetCurrent(EngineContext* context) { current_.store(context, std::memory_order_release); }
  bool IsCurrent() const { return &Current() == this; }

  // This context's state of one service, made on first use.
  template <class State>
  State& Get() {
    Slot& slot = slots_[SlotIndex<State>()];
    if (void* state = slot.state.load(std::memory_order_acquire)) return *static_cast<State*>(state);
    constexpr bool kLast = requires { State::kOutlivesOtherStates; };
    return *static_cast<State*>(Make(
        slot, []() -> void* { return new State(); }, [](void* state) { delete static_cast<State*>(state); }, kLast));
  }

  // How many service states this context holds now.
  std::size_t StateCount() const;

  // Where Object::Resolve reads this context's handle table, kept up to date
  // by the table (engine/core/Handle.cpp). Handles are resolved thousands
  // of times a step, so their entries sit here rather than behind Get().
  HandleSlots handleSlots;

 private:
  static constexpr std::size_t kMaxSlots = 64;

  struct Slot {
    std::atomic<void*> state{nullptr};
    void (*destroy)(void*) = nullptr;
    bool last = false;
  };

  static EngineContext& Default();

  // One index per state type for the whole program: which slot a module's
  // state sits in is program metadata, the same in every context.
  template <class State>
  static std::size_t SlotIndex() {
    static const std::size_t index = NextSlotIndex();
    return index;
  }
  static std::size_t NextSlotIndex();

  void* Make(Slot& slot, void* (*make)(), void (*destroy)(void*), bool last);
  void DestroyStates(bool last);

  static inline std::atomic<EngineContext*> current_{nullptr};

  std::array<Slot, kMaxSlots> slots_;
  std::vector<std::size_t> made_;       // slot indices in the order of making
  mutable std::recursive_mutex mutex_;  // guards made_; a state's constructor may ask for another
};

// A fresh context, current while this lives; the context current before
// comes back when it goes. Tests and benchmarks start each world in one:
//
//   engine::ScopedEngineContext context;  // declared before the engine
//   engine::Engine engine;
class ScopedEngineContext {
 public:
  ScopedEngineContext() : previous_(&EngineContext::Current()) { EngineContext::SetCurrent(&context_); }
  ~ScopedEngineContext();
  ScopedEngineContext(const ScopedEngineContext&) = delete;
  ScopedEngineContext& operator=(const ScopedEngineContext&) = delete;

  EngineContext& Context() { return context_; }

 private:
  EngineContext* previous_;
  EngineContext context_;
};

}  // namespace engine
