#pragma once

#include <functional>

namespace engine::tween {

// How a tween reads and writes the value it animates. Tweens know nothing of
// scene objects: the caller wraps a transform's position, a field or a
// material colour in a getter and a setter.
template <typename T>
using Getter = std::function<T()>;
template <typename T>
using Setter = std::function<void(const T&)>;

}  // namespace engine::tween
