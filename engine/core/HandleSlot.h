#pragma once

#include <cstdint>

namespace engine {

class Object;

// One entry of an engine context's handle table: the object in it now and
// the generation an id must carry to reach it.
struct HandleSlot {
  Object* object = nullptr;
  uint32_t generation = 0;
};

// The table's entries as Object::Resolve reads them.
struct HandleSlots {
  const HandleSlot* data = nullptr;
  uint32_t size = 0;
};

}  // namespace engine
