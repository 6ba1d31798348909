/*
 * Stores named colours in short lists searched linearly, and builds materials by name from the
 * settings. Shared looks in a cache held by the current EngineContext first; on a miss it makes a
 * white material, lets Define apply the configured colours and caches the result.
 */
#include "engine/render/Material.h"

#include <map>

#include "engine/core/Assets.h"
#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"

namespace engine::render {

void ColorProperties::SetColor(std::string_view name, const Color& c) {
  // Overwrites in place, so a name occurs at most once in items_.
  for (auto& [n, v] : items_)
    if (n == name) {
      v = c;
      return;
    }
  items_.emplace_back(std::string(name), c);
}

Color ColorProperties::GetColor(std::string_view name) const {
  for (const auto& [n, v] : items_)
    if (n == name) return v;
  return {0, 0, 0, 1};
}

bool ColorProperties::Has(std::string_view name) const {
  for (const auto& [n, v] : items_)
    if (n == name) return true;
  return false;
}

namespace {
struct SharedMaterials {
  std::map<std::string, std::shared_ptr<Material>, std::less<>> cache;
};
std::map<std::string, std::shared_ptr<Material>, std::less<>>& Cache() {
  return EngineContext::Current().Get<SharedMaterials>().cache;
}

void Define(Material& m, const nlohmann::json& props) {
  for (auto it = props.begin(); it != props.end(); ++it) {
    // A value that is not a string takes the same path as an unparsable colour: it is logged and
    // skipped, and the remaining fields still apply.
    auto c = it.value().is_string() ? ParseHtmlColor(it.value().get<std::string>()) : std::nullopt;
    if (!c) {
      Log::Error("settings/materials.json: material '" + m.Name() + "', field '" + it.key() +
                 "': expected an HTML colour");
      continue;
    }
    m.Properties().SetColor(it.key(), *c);
  }
}
}  // namespace

std::shared_ptr<Material> Material::Shared(std::string_view name) {
  auto& cache = Cache();
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  auto m = std::make_shared<Material>(std::string(name));
  // Set before the settings are applied, so a definition that leaves it out stays white instead of
  // GetColor's black.
  m->Properties().SetColor("_BaseColor", {1, 1, 1, 1});
  if (auto all = Assets::Get().LoadSettings("materials"); all && all->contains(std::string(name))) {
    const auto& props = (*all)[std::string(name)];
    if (props.is_object()) Define(*m, props);
  }
  cache.emplace(std::string(name), m);
  return m;
}

void Material::ClearShared() { Cache().clear(); }

}  // namespace engine::render
