#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class Image;
class Mesh;
class Scene;
class Template;

// The named-asset store over the assets folder:
//   settings/<name>.json   project settings (tags, layers) and others
//   scenes/<Name>.json     scenes
//   templates/<Name>.json  object templates ("ObjectsLevel3", "Leaf")
//   images/<name>.png      readable images
// Broken documents are reported once (file, object, component, field) and
// then count as missing.
class Assets {
 public:
  static Assets& Get();

  // Sets the folder and loads settings/project.json (tags and layers).
  // Returns false, with the reason logged, when the folder or its project
  // settings are unusable.
  bool SetRoot(const std::filesystem::path& root);
  const std::filesystem::path& Root() const { return root_; }

  bool TemplateExists(std::string_view name) const;
  bool SceneExists(std::string_view name) const;

  // nullptr when missing or broken. Cached until UnloadUnused.
  std::shared_ptr<const Template> LoadTemplate(std::string_view name);
  std::shared_ptr<const Image> LoadImage(std::string_view name);
  std::shared_ptr<const Mesh> LoadMesh(std::string_view name);
  std::optional<nlohmann::json> LoadSettings(std::string_view name);

  // Builds the scene's objects into scene and wakes them. False when the
  // scene is missing or broken (nothing is left in scene then).
  bool LoadScene(std::string_view name, Scene& scene);

  // Drops cached templates and images that nothing else holds.
  void UnloadUnused();

  // Reads a file below the root. The one place that touches the file system,
  // so that a phone build can read from its package instead.
  std::optional<std::vector<unsigned char>> ReadFile(const std::string& relative) const;

 private:
  std::optional<nlohmann::json> ReadJson(const std::string& relative, bool reportMissing);
  bool LoadProjectSettings();

  std::filesystem::path root_;
  std::shared_ptr<Scene> prototypes_;
  std::map<std::string, std::shared_ptr<const Template>, std::less<>> templates_;
  std::map<std::string, std::shared_ptr<const Image>, std::less<>> images_;
  std::set<std::string, std::less<>> broken_;  // reported once, then missing
};

}  // namespace engine
