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
class LoadContext;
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

  // Drops cached templates and images that nothing else holds, and documents
  // read ahead that no load asked for (a later load reads them again).
  void UnloadUnused();

  // Reads a file below the root. The one place that touches the file system,
  // so that a phone build can read from its package instead. Safe to call
  // from a worker thread as long as the root does not change meanwhile.
  std::optional<std::vector<unsigned char>> ReadFile(const std::string& relative) const;

  // --- Background scene loads (SceneLoadOperation) ---------------------------
  // An asset name is a plain file name: no separators or parent references,
  // so a name from a document can never reach outside the assets folder.
  static bool IsPlainName(std::string_view name);
  // Parses a JSON document; on failure returns nothing and says where in
  // error. Touches no state: safe on a worker thread.
  static std::optional<nlohmann::json> ParseJson(const std::vector<unsigned char>& bytes, std::string& error);
  // The "objects" array of a scene document, or nullptr with the fault in ctx.
  static const nlohmann::json* SceneObjects(const nlohmann::json& document, LoadContext& ctx);
  // Hand-over from a worker that already read and parsed a template or
  // decoded an image: the next LoadTemplate of that name builds from the
  // document instead of reading the file; the image joins the cache. Names
  // already cached or known to be broken are left alone. Main thread only.
  void AdoptTemplateDocument(const std::string& name, nlohmann::json document);
  void AdoptImage(Image image);

 private:
  std::optional<nlohmann::json> ReadJson(const std::string& relative, bool reportMissing);
  bool LoadProjectSettings();

  std::filesystem::path root_;
  std::shared_ptr<Scene> prototypes_;
  std::map<std::string, std::shared_ptr<const Template>, std::less<>> templates_;
  std::map<std::string, std::shared_ptr<const Image>, std::less<>> images_;
  std::set<std::string, std::less<>> broken_;  // reported once, then missing
  // Documents read ahead by a background load, by relative path; used once.
  std::map<std::string, nlohmann::json, std::less<>> readAhead_;
};

}  // namespace engine
