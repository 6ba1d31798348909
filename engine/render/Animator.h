#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"

namespace engine::render {

// Bool parameters of an object's animation, by name hash ("Running",
// "isFalling"). Drawing reads them to play the procedural motion of the
// object's parts (see ProceduralMotion). An unset parameter reads false.
class Animator : public Component {
 public:
  // Stable across runs and platforms.
  static int StringToHash(std::string_view name);
  void SetBool(int id, bool value);
  bool GetBool(int id) const;

 private:
  std::vector<std::pair<int, bool>> bools_;
};

}  // namespace engine::render
