#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

namespace game {

// The enabled T components on root and below it whose objects are active
// up to root, in hierarchy order. Unlike an active-only lookup this also
// works from root's creation step, while the hierarchy around it is still
// waking.
template <class T>
std::vector<engine::Handle<T>> ActiveBelow(const engine::GameObject& root) {
  std::vector<T*> all;
  root.GetComponentsInChildren(all, true);
  std::vector<engine::Handle<T>> out;
  for (T* c : all) {
    if (!c->Enabled()) continue;
    bool active = true;
    for (const engine::Transform* t = &c->transform(); active && t; t = t->Parent()) {
      active = t->gameObject().ActiveSelf();
      if (&t->gameObject() == &root) break;
    }
    if (active) out.emplace_back(c);
  }
  return out;
}

}  // namespace game
