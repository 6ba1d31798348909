#include "engine/core/Handle.h"

#include <atomic>
#include <vector>

#include "engine/core/EngineContext.h"

namespace engine {
namespace {

// Generations come from one counter for the whole process, not one per slot:
// a handle kept past its context (a static notification's subscriber, say)
// must not resolve in the next context to whatever fills the same slot
// there. So no (slot, generation) pair is handed out twice until 2^32
// objects have come and gone.
uint32_t NextGeneration() {
  static std::atomic<uint32_t> next{1};
  uint32_t generation = next.fetch_add(1, std::memory_order_relaxed);
  if (generation == 0) generation = next.fetch_add(1, std::memory_order_relaxed);  // 0 means none
  return generation;
}

// One table per engine context. Slot 0 is never used, so a zero id is "none".
// Its entries are published to the context (EngineContext::handleSlots)
// whenever they move, for Object::Resolve to read without a call.
struct HandleTable {
  // Other states' destructors destroy objects, which leave this table.
  static constexpr bool kOutlivesOtherStates = true;

  std::vector<HandleSlot> slots{HandleSlot{nullptr, NextGeneration()}};
  std::vector<uint32_t> freeList;
  // The owning context's view. Only Table() makes a table, for the current
  // context, so that is the context it belongs to.
  HandleSlots& published = EngineContext::Current().handleSlots;

  HandleTable() { Publish(); }
  ~HandleTable() { published = {}; }

  void Publish() { published = {slots.data(), static_cast<uint32_t>(slots.size())}; }

  HandleId Add(Object* object) {
    uint32_t index;
    if (!freeList.empty()) {
      index = freeList.back();
      freeList.pop_back();
    } else {
      index = static_cast<uint32_t>(slots.size());
      slots.push_back({nullptr, NextGeneration()});
      Publish();
    }
    slots[index].object = object;
    return {index, slots[index].generation};
  }

  void Remove(HandleId id, const Object* object) {
    assert(id.index < slots.size() && slots[id.index].object == object &&
           "an object is destroyed under another engine context than the one it was made in");
    (void)object;
    HandleSlot& slot = slots[id.index];
    slot.object = nullptr;
    slot.generation = NextGeneration();
    freeList.push_back(id.index);
  }
};

HandleTable& Table() { return EngineContext::Current().Get<HandleTable>(); }

}  // namespace

Object::Object() : id_(Table().Add(this)) {}
Object::Object(const Object&) : id_(Table().Add(this)) {}
Object::~Object() { Table().Remove(id_, this); }

}  // namespace engine
