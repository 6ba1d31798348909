#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/SceneSystem.h"
#include "engine/render/DrawList.h"
#include "engine/render/StaticBatch.h"

namespace engine::render {

class Animator;
class MeshRenderer;
class ParticleSystem;

// The GPU side of drawing; the window owns one.
class FrameRenderer {
 public:
  virtual ~FrameRenderer() = default;
  virtual void Draw(const DrawList& list) = 0;
};

// The drawing system of a scene: it knows the scene's enabled renderers and
// particle effects and its static batches, and after the late calls of every
// frame builds the frame's draw list and hands it to the renderer.
class RenderWorld : public SceneSystem {
 public:
  // Where a frame's camera and overlay come from: the camera brain and the
  // UI live in modules drawing does not depend on.
  struct Sources {
    // False when the scene has no camera to draw through.
    std::function<bool(Scene&, CameraView&)> camera;
    std::function<void(Scene&, Overlay&)> overlay;
  };

  // renderer may be null: the draw list is then built and left for reading.
  RenderWorld(Scene& scene, Sources sources, FrameRenderer* renderer);
  ~RenderWorld() override;

  void AfterLateUpdate() override;
  // Builds the frame's draw list from the scene as it is now.
  const DrawList& Build();
  const DrawList& List() const { return list_; }
  size_t BatchCount() const { return batches_.size(); }

  // The drawing system of scene, or none (headless scenes have none).
  static RenderWorld* Of(const Scene& scene);

  // --- MeshRenderer, ParticleSystem and CombineStaticBatches only ----------
  void Register(MeshRenderer& renderer);
  void Unregister(MeshRenderer& renderer);
  void Register(ParticleSystem& effect);
  void Unregister(ParticleSystem& effect);
  void AddBatch(uint32_t id, const std::vector<MeshRenderer*>& renderers);

 private:
  // How far one parameter's motion has faded in, per animator.
  struct AnimatorWeight {
    Handle<Animator> animator;
    int parameter = 0;
    float weight = 0;
    int64_t frame = -1;
  };

  bool InBatch(const MeshRenderer& renderer) const;
  void AddItems();
  void AddBatches();
  void AddParticles();
  glm::mat4 ModelOf(MeshRenderer& renderer);
  float WeightOf(Animator& animator, int parameter);

  Sources sources_;
  FrameRenderer* renderer_;
  DrawList list_;
  std::vector<MeshRenderer*> renderers_;
  std::vector<ParticleSystem*> effects_;
  std::vector<std::unique_ptr<StaticBatch>> batches_;
  std::vector<AnimatorWeight> weights_;
};

}  // namespace engine::render
