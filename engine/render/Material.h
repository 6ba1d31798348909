#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Color.h"

namespace engine::render {

// Named colour properties ("_BaseColor", "_SColor", "_Color"), few per set.
class ColorProperties {
 public:
  void SetColor(std::string_view name, const Color& c);
  // Black when the property is not set.
  Color GetColor(std::string_view name) const;
  bool Has(std::string_view name) const;
  // The property's colour, or none when it is not set.
  const Color* Find(std::string_view name) const {
    for (const auto& [n, v] : items_)
      if (n == name) return &v;
    return nullptr;
  }
  bool Empty() const { return items_.empty(); }

 private:
  std::vector<std::pair<std::string, Color>> items_;
};

// A material shared by every renderer that names it. Defined in
// assets/settings/materials.json as {"Leaf": {"_BaseColor": "#FFFFFF"}, ...};
// an unknown name gives a white material.
class Material {
 public:
  explicit Material(std::string name) : name_(std::move(name)) {}
  const std::string& Name() const { return name_; }
  ColorProperties& Properties() { return properties_; }
  const ColorProperties& Properties() const { return properties_; }
  // "_BaseColor", the main colour.
  Color BaseColor() const { return properties_.GetColor("_BaseColor"); }

  static std::shared_ptr<Material> Shared(std::string_view name);
  // Forgets the shared materials (a new asset folder, tests).
  static void ClearShared();

 private:
  std::string name_;
  ColorProperties properties_;
};

// Per-renderer overrides of a shared material's colours, without a copy of
// the material; one block may be shared by thousands of renderers.
class MaterialPropertyBlock : public ColorProperties {};

}  // namespace engine::render
