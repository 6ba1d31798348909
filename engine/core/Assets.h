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

#include "engine/core/FileSource.h"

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
//   fonts/, sounds/        read as bytes by their own decoders
// Every file is read through one FileSource: the plain file system unless
// the app installs another (the window app reads through SDL, which on a
// phone reads the package). Broken documents are reported once (file, object, component, field) and
// then count as missing.
class Assets {
 public:
  static Assets& Get();

  // Sets the folder and loads settings/project.json (tags and layers).
  // Returns false, with the reason logged, when the folder or its project
  // settings are unusable.
  bool SetRoot(const std::filesystem::path& root);
  // The same over another source of files (source must not be null). The
  // caches are dropped; returns false, with the reason logged, when the
  // project settings cannot be read from it.
  bool SetSource(std::unique_ptr<const FileSource> source);
  const std::filesystem::path& Root() const { return source_->Root(); }
  const FileSource& Source() const { return *source_; }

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

  // No asset we ship comes near this; a larger file is refused unread.
  static constexpr std::size_t kMaxFileSize = std::size_t{64} << 20;

  // Reads a file below the root through the source. Safe to call from a
  // worker thread as long as the root does not change meanwhile. Only
  // regular files of at most limit bytes; ReadFile says none for the rest.
  FileRead Read(const std::string& relative, std::size_t limit = kMaxFileSize) const;
  std::optional<std::vector<unsigned char>> ReadFile(const std::string& relative) const;
  // The regular files directly in a folder below the root, sorted; none when
  // the source cannot list folders (see FileSource::List).
  std::optional<std::vector<std::string>> ListFiles(const std::string& dir) const { return source_->List(dir); }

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
  void ResetSource(std::unique_ptr<const FileSource> source);
  bool LoadProjectSettings();

  std::unique_ptr<const FileSource> source_ = std::make_unique<PlainFileSource>(std::filesystem::path());
  std::shared_ptr<Scene> prototypes_;
  std::map<std::string, std::shared_ptr<const Template>, std::less<>> templates_;
  std::map<std::string, std::shared_ptr<const Image>, std::less<>> images_;
  std::set<std::string, std::less<>> broken_;  // reported once, then missing
  // Documents read ahead by a background load, by relative path; used once.
  std::map<std::string, nlohmann::json, std::less<>> readAhead_;
};

}  // namespace engine
