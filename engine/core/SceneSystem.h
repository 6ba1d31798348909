#pragma once

#include <span>

namespace engine {

class GameObject;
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
  // When a Scene::PoseBatch hands over: the objects whose pose changed in
  // it, each once, every one alive. Called on every system in turn; it may
  // move objects (the change is queued as usual) but must not destroy any.
  virtual void TakePoseBatch(std::span<GameObject* const> /*objects*/) {}

  Scene& scene() const { return scene_; }

 private:
  Scene& scene_;
};

}  // namespace engine
