#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/SceneLoadOperation.h"

namespace engine {

class EngineContext;

// The frame loop. One frame of Tick runs, in this order:
//   1. input (systems' BeginFrame)
//   2. physics steps of 0.02 s game time while the accumulator allows, each:
//      FixedUpdate calls, the step with its contact events (systems'
//      FixedStep), routines waiting for a physics step
//   3. first-frame calls (Start), per-type execution order then creation order
//   4. per-frame calls (Update)
//   5. routines waiting for the next frame, for seconds or for a condition
//   6. tweens (systems' AfterUpdate)
//   7. late calls (LateUpdate)
//   8. cameras and drawing (systems' AfterLateUpdate)
//   9. routines waiting for the end of the frame
//  10. deferred destroys, then the main-thread work of background scene
//      loads, then systems' EndFrame, then a requested scene switch
class Engine {
 public:
  using SystemFactory = std::function<std::unique_ptr<SceneSystem>(Scene&)>;

  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine of the running game: the last one constructed under the
  // current engine context. An engine keeps the context it was made in and
  // must be destroyed before it.
  static Engine* Current();

  // Every scene made from now on gets one system from each factory, in
  // registration order.
  void AddSystemFactory(SystemFactory factory);

  Scene& ActiveScene() { return *scene_; }
  bool HasScene() const { return scene_ != nullptr; }

  // Replaces the active scene at once with an empty one (tests, tools).
  Scene& ResetScene(std::string name);
  // Loads a scene document and makes it the active scene. Called outside a
  // frame it switches at once; inside a frame the switch happens at the end
  // of that frame. False if the scene is missing or broken.
  bool LoadScene(std::string_view name);
  // Starts loading a scene document in the background, in single mode: once
  // it is built and its activation allowed, it replaces the active scene at
  // the end of that frame. Files are read on a worker thread; objects are
  // built on the main thread, a slice per frame (see SceneLoadOperation).
  // Loads advance only while frames run. A missing or broken scene logs its
  // reasons and reports Failed(); the active scene stays.
  std::shared_ptr<SceneLoadOperation> LoadSceneAsync(std::string_view name);
  // Makes an already built scene the active one at the end of the frame (or
  // at once outside a frame).
  void SwitchTo(std::unique_ptr<Scene> scene);
  // A new scene with this engine's systems, not yet active.
  std::unique_ptr<Scene> MakeScene(std::string name);

  void Tick(float unscaledDelta);
  bool InFrame() const { return inFrame_; }

  // The app went to the background (true) or came back (false).
  void SetApplicationPaused(bool paused);

 private:
  void ApplyPendingSwitch();
  void AdvanceLoads();

  EngineContext* context_;
  std::vector<SystemFactory> factories_;
  std::unique_ptr<Scene> scene_;
  std::unique_ptr<Scene> pending_;
  std::vector<std::shared_ptr<SceneLoadOperation>> loads_;
  double accumulator_ = 0;
  bool inFrame_ = false;
};

}  // namespace engine
