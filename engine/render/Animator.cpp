/*
 * Holds bool parameters as a short list of id and value pairs, searched from the front.
 */
#include "engine/render/Animator.h"

namespace engine::render {

int Animator::StringToHash(std::string_view name) {
  // FNV-1a; stable across runs and platforms.
  uint32_t h = 2166136261u;
  // The cast gives bytes above 127 the same hash whether char is signed or not.
  for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return static_cast<int>(h);
}

void Animator::SetBool(int id, bool value) {
  for (auto& [k, v] : bools_)
    if (k == id) {
      v = value;
      return;
    }
  bools_.emplace_back(id, value);
}

bool Animator::GetBool(int id) const {
  for (const auto& [k, v] : bools_)
    if (k == id) return v;
  return false;
}

}  // namespace engine::render
