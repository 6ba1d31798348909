#include "engine/core/SceneLoadOperation.h"

#include <cassert>
#include <deque>
#include <optional>
#include <set>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/Image.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

struct SceneLoadOperation::ReadAhead {
  std::optional<Json> scene;
  std::string error;  // why the scene document could not be had
  std::vector<std::pair<std::string, Json>> templates;
  std::vector<Image> images;
};

namespace {

constexpr float kReadShare = 0.5f;
constexpr float kSceneDocumentShare = 0.1f;
constexpr float kHeldProgress = 0.9f;

// Strings that may name a template or an image: any plain name among a
// component's field values or in an object's "template" member. Which of them
// really are assets only the disk can say; a wrong guess costs a failed open
// on the worker.
void CollectValueNames(const Json& value, std::set<std::string>& out) {
  if (value.is_string()) {
    const std::string& s = value.get_ref<const std::string&>();
    if (Assets::IsPlainName(s) && s.front() != '#') out.insert(s);
  } else if (value.is_structured()) {
    for (const Json& v : value) CollectValueNames(v, out);
  }
}

void CollectObjectNames(const Json& object, std::set<std::string>& out) {
  if (!object.is_object()) return;
  if (auto t = object.find("template"); t != object.end()) CollectValueNames(*t, out);
  if (auto cs = object.find("components"); cs != object.end() && cs->is_array())
    for (const Json& c : *cs)
      if (c.is_object())
        for (auto it = c.begin(); it != c.end(); ++it)
          if (it.key() != "type" && it.key() != "enabled") CollectValueNames(it.value(), out);
  if (auto ch = object.find("children"); ch != object.end() && ch->is_array())
    for (const Json& child : *ch) CollectObjectNames(child, out);
}

std::optional<Json> ReadDocument(const Assets& assets, const std::string& file, std::string& error) {
  FileRead read = assets.Read(file);
  if (!read.Ok()) {
    error = file + ": " +
            (read.status == FileRead::Status::Missing ? "file not found in " + assets.Root().string()
                                                      : read.Problem(Assets::kMaxFileSize));
    return std::nullopt;
  }
  std::string reason;
  auto j = Assets::ParseJson(read.bytes, reason);
  if (!j) error = file + ": " + reason;
  return j;
}

}  // namespace

SceneLoadOperation::SceneLoadOperation(std::string sceneName)
    : sceneName_(std::move(sceneName)), readAhead_(std::make_unique<ReadAhead>()) {
  if (!Assets::IsPlainName(sceneName_)) {
    readAhead_->error = "scene '" + sceneName_ + "': not a scene name";
    readDone_ = true;
    return;
  }
  file_ = "scenes/" + sceneName_ + ".json";
  // The worker reads the assets of the engine context that started the load,
  // whichever is current meanwhile.
  worker_ = std::jthread([this, &assets = Assets::Get()](std::stop_token stop) { Read(std::move(stop), assets); });
}

SceneLoadOperation::~SceneLoadOperation() = default;

// Worker thread. Only files, JSON and pixels here: nothing that registers
// handles or lives in a scene.
void SceneLoadOperation::Read(std::stop_token stop, const Assets& assets) {
  ReadAhead& out = *readAhead_;
  out.scene = ReadDocument(assets, file_, out.error);
  if (out.scene) {
    progress_ = kSceneDocumentShare;
    std::set<std::string> seen;
    if (auto objects = out.scene->find("objects"); out.scene->is_object() && objects != out.scene->end())
      for (const Json& o : *objects) CollectObjectNames(o, seen);
    std::deque<std::string> queue(seen.begin(), seen.end());
    size_t done = 0;
    while (!queue.empty() && !stop.stop_requested()) {
      std::string name = std::move(queue.front());
      queue.pop_front();
      std::string ignored;
      if (auto t = ReadDocument(assets, "templates/" + name + ".json", ignored)) {
        // A template may name further templates and images of its own.
        std::set<std::string> more;
        CollectObjectNames(*t, more);
        for (const std::string& m : more)
          if (seen.insert(m).second) queue.push_back(m);
        out.templates.emplace_back(name, std::move(*t));
      }
      if (auto bytes = assets.ReadFile("images/" + name + ".png")) {
        Image image = Image::Decode(name, bytes->data(), bytes->size(), ignored);
        if (image.Width() > 0) out.images.push_back(std::move(image));
      }
      ++done;
      float share = static_cast<float>(done) / static_cast<float>(done + queue.size());
      progress_ = kSceneDocumentShare + (kReadShare - kSceneDocumentShare) * share;
    }
    progress_ = kReadShare;
  }
  readDone_.store(true, std::memory_order_release);
}

bool SceneLoadOperation::Advance(Engine& engine) {
  if (stage_ == Stage::Reading) {
    if (!readDone_.load(std::memory_order_acquire)) return false;
    if (worker_.joinable()) worker_.join();
    if (!BeginBuilding(engine)) return true;
  }
  if (stage_ == Stage::Building) {
    if (!BuildSlice()) return false;
    if (stage_ == Stage::Failed) return true;
  }
  if (stage_ == Stage::Ready && allow_) Activate(engine);
  return stage_ == Stage::Done;
}

bool SceneLoadOperation::BeginBuilding(Engine& engine) {
  ReadAhead& in = *readAhead_;
  if (!in.scene) {
    Log::Error(in.error);
    Fail();
    return false;
  }
  Assets& assets = Assets::Get();
  for (auto& [name, doc] : in.templates) assets.AdoptTemplateDocument(name, std::move(doc));
  for (Image& image : in.images) assets.AdoptImage(std::move(image));
  in.templates.clear();
  in.images.clear();
  ctx_ = std::make_unique<LoadContext>(file_, assets);
  objects_ = Assets::SceneObjects(*in.scene, *ctx_);
  if (!objects_) {
    ReportAndFail();
    return false;
  }
  scene_ = engine.MakeScene(sceneName_);
  stage_ = Stage::Building;
  return true;
}

// Builds whole root hierarchies until this frame's share of objects is made
// (at least one root); after the last one, resolves the references and checks
// the document. Returns true when the building is over, finished or failed.
bool SceneLoadOperation::BuildSlice() {
  const size_t start = scene_->ObjectCount();
  while (nextRoot_ < objects_->size() && scene_->ObjectCount() - start < kObjectsPerFrame) {
    if (GameObject* o = ReadObject((*objects_)[nextRoot_], *scene_, nullptr, *ctx_)) roots_.push_back(o);
    ++nextRoot_;
  }
  const size_t total = objects_->size();
  float built = total == 0 ? 1.0f : static_cast<float>(nextRoot_) / static_cast<float>(total);
  progress_ = kReadShare + (kHeldProgress - kReadShare) * built;
  if (nextRoot_ < total) return false;
  ctx_->RunDeferred();
  if (ctx_->Failed()) {
    ReportAndFail();
    return true;
  }
  progress_ = kHeldProgress;
  stage_ = Stage::Ready;
  return true;
}

void SceneLoadOperation::Activate(Engine& engine) {
  for (GameObject* r : roots_) scene_->Attach(*r);
  roots_.clear();
  objects_ = nullptr;
  ctx_.reset();
  readAhead_.reset();
  engine.SwitchTo(std::move(scene_));
  progress_ = 1;
  stage_ = Stage::Done;
}

void SceneLoadOperation::ReportAndFail() {
  for (const std::string& e : ctx_->Errors()) Log::Error(e);
  Fail();
}

// The half-built scene goes without waking: its objects never saw Awake.
void SceneLoadOperation::Fail() {
  roots_.clear();
  objects_ = nullptr;
  ctx_.reset();
  scene_.reset();
  readAhead_.reset();
  stage_ = Stage::Failed;
}

}  // namespace engine
