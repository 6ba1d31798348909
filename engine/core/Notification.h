#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Handle.h"

namespace engine {

// A multicast notification. It starts with one handler that does nothing, so
// raising it never finds it empty. Handlers run synchronously in subscription
// order; a handler added while raising runs from the next raise on.
template <class... Args>
class Notification {
 public:
  using Handler = std::function<void(Args...)>;

  Notification() { handlers_.push_back({0, [](Args...) {}}); }

  // Returns an id for Remove.
  int Add(Handler handler) {
    handlers_.push_back({nextId_, std::move(handler)});
    return nextId_++;
  }

  // Subscribes a member of a component or object; the handler does nothing
  // once its target is destroyed, so a static notification never calls into
  // a dead object.
  template <class T>
  int Add(T* target, void (T::*method)(Args...)) {
    Handle<T> handle(target);
    return Add([handle, method](Args... args) {
      if (T* t = handle.Get()) (t->*method)(args...);
    });
  }

  void Remove(int id) {
    for (auto it = handlers_.begin(); it != handlers_.end(); ++it)
      if (it->first == id && id != 0) {
        handlers_.erase(it);
        return;
      }
  }

  void Invoke(Args... args) {
    size_t count = handlers_.size();
    for (size_t i = 0; i < count && i < handlers_.size(); ++i) {
      Handler h = handlers_[i].second;  // a handler may remove itself
      h(args...);
    }
  }

  size_t HandlerCount() const { return handlers_.size(); }

 private:
  std::vector<std::pair<int, Handler>> handlers_;
  int nextId_ = 1;
};

}  // namespace engine
