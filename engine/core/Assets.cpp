/*
 * Loads named templates, images, scenes and settings through one FileSource and caches the
 * templates and images. JSON files go through ReadJson, which takes a document read ahead if there
 * is one and otherwise reads and parses the file; LoadTemplate and LoadScene then build objects
 * from it and destroy them again if the LoadContext holds an error. Templates and images found to
 * be faulty stay in broken_ until the source is replaced. SetRoot or SetSource must run before
 * LoadTemplate, because ResetSource creates the prototypes_ scene that templates are built into.
 */
#include "engine/core/Assets.h"

#include <array>
#include <cassert>

#include "engine/core/Document.h"
#include "engine/core/EngineContext.h"
#include "engine/core/Image.h"
#include "engine/core/Log.h"
#include "engine/core/Mesh.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"

namespace engine {
namespace {

void ReportAll(const LoadContext& ctx) {
  for (const auto& e : ctx.Errors()) Log::Error(e);
}

// Our documents nest about a dozen levels. Far deeper input is refused before
// parsing, so that nothing that walks the parsed tree can run out of stack.
constexpr int kMaxJsonDepth = 256;

// The byte at which bytes first nest deeper than kMaxJsonDepth, if they do.
std::optional<size_t> TooDeepAt(const std::vector<unsigned char>& bytes) {
  // Counts open brackets outside strings, so the 257th one still open is the byte returned.
  // Whether the kinds of bracket match is not checked here; the parser rejects that.
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const unsigned char c = bytes[i];
    if (inString) {
      // Skips the escaped byte, so that \" does not end the string and brackets after it are not
      // counted by mistake.
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      if (++depth > kMaxJsonDepth) return i;
    } else if (c == '}' || c == ']') {
      --depth;
    }
  }
  return std::nullopt;
}

}  // namespace

bool Assets::IsPlainName(std::string_view name) {
  // "." and ".." contain no separator, so the loop below would let them through; they need their
  // own test.
  if (name.empty() || name.size() > 128 || name == "." || name == "..") return false;
  for (char c : name)
    if (c == '/' || c == '\\' || c == '\0') return false;
  return true;
}

Assets& Assets::Get() { return EngineContext::Current().Get<Assets>(); }

bool Assets::SetRoot(const std::filesystem::path& root) {
  std::error_code ec;
  if (!std::filesystem::is_directory(root, ec)) {
    // The source is replaced even though the folder is missing, so Root() names the requested
    // folder and nothing cached from the old one is served. The project settings are left as they
    // were.
    ResetSource(std::make_unique<PlainFileSource>(root));
    Log::Error("assets folder '" + root.string() + "' does not exist");
    return false;
  }
  return SetSource(std::make_unique<PlainFileSource>(root));
}

bool Assets::SetSource(std::unique_ptr<const FileSource> source) {
  assert(source && "Assets::SetSource: pass a source; SetRoot gives the plain file system");
  ResetSource(std::move(source));
  return LoadProjectSettings();
}

void Assets::ResetSource(std::unique_ptr<const FileSource> source) {
  source_ = std::move(source);
  // Everything cached came from the old source. Clearing broken_ as well gives names that failed
  // there a new chance.
  templates_.clear();
  images_.clear();
  broken_.clear();
  readAhead_.clear();
  prototypes_ = std::make_shared<Scene>("prototypes");
}

FileRead Assets::Read(const std::string& relative, std::size_t limit) const { return source_->Read(relative, limit); }

std::optional<std::vector<unsigned char>> Assets::ReadFile(const std::string& relative) const {
  FileRead read = Read(relative);
  if (!read.Ok()) return std::nullopt;
  return std::move(read.bytes);
}

std::optional<nlohmann::json> Assets::ParseJson(const std::vector<unsigned char>& bytes, std::string& error) {
  // Must come before the parse, since its purpose is to keep overly deep trees from being built at
  // all.
  if (auto at = TooDeepAt(bytes)) {
    error = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels at byte " + std::to_string(*at);
    return std::nullopt;
  }
  // The last argument turns exceptions off, so a fault comes back as a discarded value.
  auto j = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
  if (!j.is_discarded()) return j;
  // Parse again with exceptions for the position of the fault.
  error = "not valid JSON";
  try {
    auto unused = nlohmann::json::parse(bytes.begin(), bytes.end());
    (void)unused;
  } catch (const nlohmann::json::exception& e) {
    // Not only syntax: a number beyond a double (1e400) is out_of_range.
    error = e.what();
  }
  return std::nullopt;
}

std::optional<nlohmann::json> Assets::ReadJson(const std::string& relative, bool reportMissing) {
  // A document read ahead is moved out and its entry erased, so it serves one load; the next
  // request for the same path reads the file again.
  if (auto it = readAhead_.find(relative); it != readAhead_.end()) {
    nlohmann::json j = std::move(it->second);
    readAhead_.erase(it);
    return j;
  }
  FileRead read = Read(relative);
  if (read.status == FileRead::Status::Missing) {
    // reportMissing silences only this case. Unreadable or malformed files are logged whatever its
    // value.
    if (reportMissing) Log::Error(relative + ": file not found in " + Root().string());
    return std::nullopt;
  }
  if (!read.Ok()) {
    Log::Error(relative + ": " + read.Problem(kMaxFileSize));
    return std::nullopt;
  }
  std::string reason;
  auto j = ParseJson(read.bytes, reason);
  if (!j) Log::Error(relative + ": " + reason);
  return j;
}

bool Assets::LoadProjectSettings() {
  auto j = ReadJson("settings/project.json", true);
  if (!j) return false;
  std::vector<std::string> tags;
  std::array<std::string, ProjectSettings::kLayerCount> layers;
  // On a non-const object, operator[] adds a null for an absent key, so a missing "tags" or
  // "layers" fails the type test and gets the same message as one of the wrong type.
  if (!j->is_object() || !(*j)["tags"].is_array() || !(*j)["layers"].is_object()) {
    Log::Error("settings/project.json: expected {\"tags\": [...], \"layers\": {\"8\": \"Player\", ...}}");
    return false;
  }
  for (const auto& t : (*j)["tags"]) {
    if (!t.is_string()) {
      Log::Error("settings/project.json: field 'tags': every tag must be a string");
      return false;
    }
    tags.push_back(t.get<std::string>());
  }
  for (auto it = (*j)["layers"].begin(); it != (*j)["layers"].end(); ++it) {
    // Stays -1 when stoi throws, so a key such as "Player" fails the range test below and is
    // reported like a number out of range.
    int index = -1;
    try {
      index = std::stoi(it.key());
    } catch (...) {
    }
    if (index < 0 || index >= ProjectSettings::kLayerCount || !it.value().is_string()) {
      Log::Error("settings/project.json: field 'layers': '" + it.key() + "' must be a layer number 0..31 with a name");
      return false;
    }
    layers[static_cast<size_t>(index)] = it.value().get<std::string>();
  }
  // Reached only when the whole file has passed. Until then the values sit in locals, so a faulty
  // file leaves the current settings unchanged.
  ProjectSettings::Set(std::move(tags), std::move(layers));
  return true;
}

bool Assets::TemplateExists(std::string_view name) const {
  return IsPlainName(name) && source_->Exists("templates/" + std::string(name) + ".json");
}

bool Assets::SceneExists(std::string_view name) const {
  return IsPlainName(name) && source_->Exists("scenes/" + std::string(name) + ".json");
}

std::shared_ptr<const Template> Assets::LoadTemplate(std::string_view name) {
  if (auto it = templates_.find(name); it != templates_.end()) return it->second;
  if (!IsPlainName(name) || broken_.contains(name)) return nullptr;
  std::string key(name);
  std::string file = "templates/" + key + ".json";
  // A document read ahead by a background load needs no look at the disk.
  if (!readAhead_.contains(file) && !TemplateExists(name)) return nullptr;
  // Marked broken while loading: a template that contains itself fails
  // instead of recursing.
  broken_.insert(key);
  // Each return of nullptr from here on leaves the key in broken_, so later calls fail quietly
  // without reading or reporting again.
  auto j = ReadJson(file, true);
  if (!j) return nullptr;
  LoadContext ctx(file, *this);
  GameObject* root = nullptr;
  if (!j->is_object()) {
    ctx.Error("a template is one object");
  } else {
    root = ReadObject(*j, *prototypes_, nullptr, ctx);
    // Runs before the check of ctx.Failed(), so that an error recorded by deferred work also
    // rejects the template.
    ctx.RunDeferred();
  }
  if (ctx.Failed() || !root) {
    ReportAll(ctx);
    // A partly built root would otherwise remain in the prototypes_ scene, which all templates
    // share.
    if (root) prototypes_->DestroyImmediate(*root);
    return nullptr;
  }
  broken_.erase(key);
  auto t = std::make_shared<const Template>(key, prototypes_, *root);
  templates_.emplace(key, t);
  return t;
}

std::shared_ptr<const Image> Assets::LoadImage(std::string_view name) {
  if (auto it = images_.find(name); it != images_.end()) return it->second;
  std::string key(name);
  if (!IsPlainName(name) || broken_.contains("image:" + key)) return nullptr;
  std::string file = "images/" + key + ".png";
  FileRead read = Read(file);
  // A missing image is not added to broken_, so a file that appears later can still be loaded.
  // Other read faults are remembered under "image:" plus the name, which keeps them apart from a
  // template of the same name.
  if (!read.Ok()) {
    // A missing picture is the caller's to report; anything else is a fault here.
    if (read.status != FileRead::Status::Missing) {
      Log::Error(file + ": " + read.Problem(kMaxFileSize));
      broken_.insert("image:" + key);
    }
    return nullptr;
  }
  std::string error;
  Image image = Image::Decode(key, read.bytes.data(), read.bytes.size(), error);
  // A width of 0 is how a failed decode shows; the reason is then in error.
  if (image.Width() == 0) {
    Log::Error(file + ": " + error);
    broken_.insert("image:" + key);
    return nullptr;
  }
  auto shared = std::make_shared<const Image>(std::move(image));
  images_.emplace(key, shared);
  return shared;
}

// Meshes come from Mesh::BuiltIn by name, without using the file source or the caches here.
std::shared_ptr<const Mesh> Assets::LoadMesh(std::string_view name) { return Mesh::BuiltIn(std::string(name)); }

std::optional<nlohmann::json> Assets::LoadSettings(std::string_view name) {
  if (!IsPlainName(name)) return std::nullopt;
  // Settings are optional: a missing file gives nothing and logs nothing. Results are not cached,
  // so each call parses again.
  return ReadJson("settings/" + std::string(name) + ".json", false);
}

const nlohmann::json* Assets::SceneObjects(const nlohmann::json& document, LoadContext& ctx) {
  if (!document.is_object() || !document.contains("objects")) {
    ctx.Error("a scene is {\"objects\": [...]}");
    return nullptr;
  }
  // An unknown member is recorded but does not stop the walk, so one load can report several
  // faults; the caller must check ctx.Failed() even when it gets a pointer back.
  for (auto it = document.begin(); it != document.end(); ++it)
    if (it.key() != "objects") ctx.Error("unknown member '" + it.key() + "'");
  const nlohmann::json& objects = document["objects"];
  if (!objects.is_array()) {
    ctx.Error("\"objects\" must be an array");
    return nullptr;
  }
  // Points into document, which must outlive the use of the result.
  return &objects;
}

bool Assets::LoadScene(std::string_view name, Scene& scene) {
  if (!IsPlainName(name)) return false;
  std::string file = "scenes/" + std::string(name) + ".json";
  auto j = ReadJson(file, true);
  if (!j) return false;
  LoadContext ctx(file, *this);
  std::vector<GameObject*> roots;
  if (const nlohmann::json* objects = SceneObjects(*j, ctx)) {
    roots = ReadObjects(*objects, scene, ctx);
    ctx.RunDeferred();
  }
  if (ctx.Failed()) {
    ReportAll(ctx);
    // Removes the roots already built, so a failed load leaves none of them in the scene.
    for (GameObject* r : roots) scene.DestroyImmediate(*r);
    return false;
  }
  // Attaching waits until the whole document has been accepted, so no object of a broken scene is
  // attached.
  for (GameObject* r : roots) scene.Attach(*r);
  return true;
}

void Assets::AdoptTemplateDocument(const std::string& name, nlohmann::json document) {
  if (!IsPlainName(name) || templates_.contains(name) || broken_.contains(name)) return;
  readAhead_.insert_or_assign("templates/" + name + ".json", std::move(document));
}

void Assets::AdoptImage(Image image) {
  const std::string& name = image.Name();
  if (image.Width() == 0 || !IsPlainName(name) || images_.contains(name) || broken_.contains("image:" + name)) return;
  // The name is a reference into image, so it is copied before image is moved away in the next
  // statement.
  std::string key = name;
  images_.emplace(std::move(key), std::make_shared<const Image>(std::move(image)));
}

void Assets::UnloadUnused() {
  // A use count of 1 means the cache holds the only reference. broken_ is not touched, so failed
  // names stay missing.
  std::erase_if(templates_, [](const auto& p) { return p.second.use_count() == 1; });
  std::erase_if(images_, [](const auto& p) { return p.second.use_count() == 1; });
  readAhead_.clear();
}

}  // namespace engine
