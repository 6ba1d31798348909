#pragma once

namespace engine {

class Scene;

// A per-scene engine service (physics, input routing, cameras, drawing) that
// the frame loop calls at fixed points; see Engine::Tick for the order.
class SceneSystem {
 public:
  explicit SceneSystem(Scene& scene) : scene_(scene) {}
  virtual ~SceneSystem() = default;
  SceneSystem(const SceneSystem&) = delete;
  SceneSystem& operator=(const SceneSystem&) = delete;

  // Input: before the physics steps.
  virtual void BeginFrame() {}
  // One physics step, after the components' per-step calls.
  virtual void FixedStep() {}
  // After the per-frame calls and routines, before late calls: tweens.
  virtual void AfterUpdate() {}
  // After late calls: cameras and drawing.
  virtual void AfterLateUpdate() {}
  // After end-of-frame routines and deferred destroys.
  virtual void EndFrame() {}

  Scene& scene() const { return scene_; }

 private:
  Scene& scene_;
};

}  // namespace engine
