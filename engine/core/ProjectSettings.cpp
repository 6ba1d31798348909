/*
 * Keeps the tag list and the layer names of the current engine context and translates between
 * names and indices by linear search. Built-in tables apply until Set replaces both at once, and
 * ResetToDefaults brings them back. Indices have meaning only against the tables in place when
 * they were looked up.
 */
#include "engine/core/ProjectSettings.h"

#include <cassert>
#include <cstdint>
#include <utility>

#include "engine/core/EngineContext.h"

namespace engine {
namespace {

using LayerNames = std::array<std::string, ProjectSettings::kLayerCount>;

LayerNames DefaultLayers() {
  LayerNames layers;
  layers[0] = "Default";
  layers[1] = "TransparentFX";
  layers[2] = "Ignore Raycast";
  layers[4] = "Water";
  layers[5] = "UI";
  return layers;
}

// The built-in tags and layers until a project's settings replace them.
struct Tables {
  std::vector<std::string> tags = {"Untagged", "MainCamera"};
  LayerNames layers = DefaultLayers();
};

Tables& T() { return EngineContext::Current().Get<Tables>(); }

}  // namespace

void ProjectSettings::Set(std::vector<std::string> tags, std::array<std::string, kLayerCount> layers) {
  // Keeps index 0 equal to kUntagged. The insertion moves the given tags up by one: {"Player"}
  // becomes {"Untagged", "Player"}, with Player at 1.
  if (tags.empty() || tags[0] != "Untagged") tags.insert(tags.begin(), "Untagged");
  if (layers[0].empty()) layers[0] = "Default";
  T().tags = std::move(tags);
  T().layers = std::move(layers);
}

void ProjectSettings::ResetToDefaults() { T() = Tables{}; }

int ProjectSettings::TagIndex(std::string_view tag) {
  const auto& tags = T().tags;
  for (size_t i = 0; i < tags.size(); ++i)
    if (tags[i] == tag) return static_cast<int>(i);
  return -1;
}

const std::string& ProjectSettings::TagName(int index) {
  assert(index >= 0 && index < static_cast<int>(T().tags.size()) && "tag index out of the tag table");
  // Refers into the live table, so copy the name if it must outlast a Set or ResetToDefaults.
  return T().tags[static_cast<size_t>(index)];
}

int ProjectSettings::NameToLayer(std::string_view name) {
  // Unnamed layers are stored as empty strings, so an empty name would otherwise match the first
  // of them, 3 in the defaults.
  if (name.empty()) return -1;
  for (int i = 0; i < kLayerCount; ++i)
    if (T().layers[static_cast<size_t>(i)] == name) return i;
  return -1;
}

const std::string& ProjectSettings::LayerToName(int layer) {
  assert(layer >= 0 && layer < kLayerCount && "layers are 0..31");
  return T().layers[static_cast<size_t>(layer)];
}

uint32_t ProjectSettings::LayerMask(std::initializer_list<std::string_view> names) {
  uint32_t mask = 0;
  for (auto n : names) {
    int layer = NameToLayer(n);
    // With the default layers, "Water" and "UI" set bits 4 and 5, giving 48.
    if (layer >= 0) mask |= 1u << layer;
  }
  return mask;
}

}  // namespace engine
