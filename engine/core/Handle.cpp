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

struct Slot {
  Object* object = nullptr;
  uint32_t generation = NextGeneration();
};

// One table per engine context. Slot 0 is never used, so a zero id is "none".
struct HandleTable {
  // Other states' destructors destroy objects, which leave this table.
  static constexpr bool kOutlivesOtherStates = true;

  std::vector<Slot> slots{Slot{}};
  std::vector<uint32_t> freeList;

  HandleId Add(Object* object) {
    uint32_t index;
    if (!freeList.empty()) {
      index = freeList.back();
      freeList.pop_back();
    } else {
      index = static_cast<uint32_t>(slots.size());
      slots.emplace_back();
    }
    slots[index].object = object;
    return {index, slots[index].generation};
  }

  void Remove(HandleId id, const Object* object) {
    assert(id.index < slots.size() && slots[id.index].object == object &&
           "an object is destroyed under another engine context than the one it was made in");
    (void)object;
    Slot& slot = slots[id.index];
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

Object* Object::Resolve(HandleId id) {
  HandleTable& t = Table();
  if (id.index == 0 || id.index >= t.slots.size()) return nullptr;
  const Slot& slot = t.slots[id.index];
  return slot.generation == id.generation ? slot.object : nullptr;
}

}  // namespace engine
