#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class Assets;
class Engine;
class GameObject;
class LoadContext;
class Scene;

// What a loading screen sees of a scene being loaded in the background.
class BackgroundLoad {
 public:
  virtual ~BackgroundLoad() = default;

  // 0 up to 0.9 while the scene is read and built, 0.9 while its activation
  // is held back, 1 once it is the active scene.
  virtual float Progress() const = 0;
  // True once the loaded scene has replaced the active one.
  virtual bool IsDone() const = 0;
  // True when the scene turned out missing or broken. The reasons are in the
  // log; the active scene stays and nothing more happens.
  virtual bool Failed() const = 0;
  // While false, the load stops at 0.9 with the scene built but asleep. On
  // true, a ready scene wakes and switches at the end of the current frame.
  virtual void SetAllowSceneActivation(bool allow) = 0;
  virtual bool AllowSceneActivation() const = 0;
};

// A scene document loaded in single mode: the new scene replaces the active
// one. Made by Engine::LoadSceneAsync. The work runs in three stages:
//   1. a worker thread reads and parses the scene document, reads ahead the
//      templates and images it names and decodes the images (progress 0..0.5);
//   2. the main thread builds the objects, detached and asleep, a slice per
//      frame (0.5..0.9);
//   3. it holds at 0.9 until activation is allowed, then wakes the objects and
//      switches (1).
// Objects and handles are main-thread only, so the worker never touches
// them: it only reads files and hands over plain documents and pixels.
class SceneLoadOperation final : public BackgroundLoad {
 public:
  // Starts the worker at once.
  explicit SceneLoadOperation(std::string sceneName);
  // Stops and joins the worker; a scene built but not yet active is dropped
  // without waking.
  ~SceneLoadOperation() override;
  SceneLoadOperation(const SceneLoadOperation&) = delete;
  SceneLoadOperation& operator=(const SceneLoadOperation&) = delete;

  const std::string& SceneName() const { return sceneName_; }

  float Progress() const override { return progress_.load(std::memory_order_relaxed); }
  bool IsDone() const override { return stage_ == Stage::Done; }
  bool Failed() const override { return stage_ == Stage::Failed; }
  void SetAllowSceneActivation(bool allow) override { allow_ = allow; }
  bool AllowSceneActivation() const override { return allow_; }

  // Engine only, once per frame after the deferred destroys: the main-thread
  // work of this frame. Returns true once the load has finished, switched or
  // failed.
  bool Advance(Engine& engine);

  // Objects built per frame in stage 2 (whole root hierarchies, at least one).
  static constexpr size_t kObjectsPerFrame = 64;

 private:
  enum class Stage { Reading, Building, Ready, Done, Failed };
  struct ReadAhead;

  void Read(std::stop_token stop, const Assets& assets);
  bool BeginBuilding(Engine& engine);
  bool BuildSlice();
  void Activate(Engine& engine);
  void ReportAndFail();
  void Fail();

  std::string sceneName_;
  std::string file_;
  Stage stage_ = Stage::Reading;
  bool allow_ = true;
  std::atomic<float> progress_{0};
  std::atomic<bool> readDone_{false};
  std::unique_ptr<ReadAhead> readAhead_;  // the worker's results, ours once readDone_
  std::unique_ptr<Scene> scene_;
  std::unique_ptr<LoadContext> ctx_;
  const nlohmann::json* objects_ = nullptr;  // the scene document's "objects", in readAhead_
  std::vector<GameObject*> roots_;
  size_t nextRoot_ = 0;
  std::jthread worker_;  // last: it joins before the members above go
};

}  // namespace engine
