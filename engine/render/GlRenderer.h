#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/DrawList.h"
#include "engine/render/GpuMesh.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/ShaderProgram.h"

namespace engine::render {

// The look of the yard: one directional light with soft wrap shading, a sky
// and ground ambient, shadows from a light-space depth map.
struct LightSettings {
  glm::vec3 toLight = glm::normalize(glm::vec3(-0.55f, 1.0f, -0.3f));
  glm::vec3 lightColor{0.6f, 0.56f, 0.5f};
  glm::vec3 skyAmbient{0.42f, 0.46f, 0.52f};
  glm::vec3 groundAmbient{0.30f, 0.28f, 0.25f};
  glm::vec3 clearColor{0.55f, 0.80f, 0.95f};
  // The shadow map covers a square of this half size around the point the
  // camera looks at on the yard's floor (height shadowFocusHeight).
  float shadowRadius = 24;
  float shadowFocusHeight = 1.3f;
  int shadowMapSize = 2048;
};

// Draws a frame's draw list with OpenGL ES 3.0: the shadow map, opaque items,
// the instanced static batches, particles, then the overlay. Construct and
// use it on the thread that owns the current GL context.
class GlRenderer : public FrameRenderer {
 public:
  GlRenderer();
  ~GlRenderer() override;

  // Compiles the shaders and makes the shadow map. False (logged) when the
  // context cannot run them.
  bool Init();
  void SetViewport(int width, int height);
  // Draws the scene multisampled (0 or 1: not) into a buffer of its own and
  // resolves it to the window. Worth it on a GPU, not on a software one.
  void SetSamples(int samples) { samples_ = samples; }
  // Whether the context renders in software (Mesa's llvmpipe or softpipe).
  static bool IsSoftwareRenderer();
  LightSettings& Light() { return light_; }

  void Draw(const DrawList& list) override;
  // Draw calls of the last frame, every pass.
  int DrawCalls() const { return drawCalls_; }
  // The pixels of the frame just drawn (before the swap), RGBA8, rows from
  // the top row down.
  std::vector<uint8_t> ReadPixels(int& width, int& height) const;

 private:
  struct GpuInstances {
    GLuint buffer = 0;
    GLuint vao = 0;
    size_t capacity = 0;
    int64_t lastFrame = 0;
  };

  bool InitShadowMap();
  void InitStreams();
  void InitAtlas();
  const GpuMesh& MeshFor(const Mesh* mesh);
  GpuInstances& InstancesFor(InstanceGroup& group);
  GLuint RunVaoFor(const Mesh* mesh);
  void UploadItemInstances(const DrawList& list);
  void ReleaseUnusedInstances();
  glm::mat4 LightViewProjection(const CameraView& camera) const;
  void ShadowPass(const DrawList& list, const glm::mat4& lightViewProjection);
  void MainPass(const DrawList& list, const glm::mat4& viewProjection, const glm::mat4& lightViewProjection);
  void DrawRuns(const DrawList& list, bool shadowCasters);
  void DrawInstanced(const DrawList& list, bool shadowCasters);
  void DrawParticles(const DrawList& list, const glm::mat4& viewProjection);
  void DrawOverlay(const Overlay& overlay);
  void EnsureQuadIndices(size_t quads);
  void EnsureMultisampleTarget();
  void ReleaseMultisampleTarget();

  LightSettings light_;
  ShaderProgram lit_, depth_, particles_, overlay_;
  std::unordered_map<const Mesh*, std::unique_ptr<GpuMesh>> meshes_;
  std::unordered_map<uint64_t, GpuInstances> instances_;
  // Per mesh, a vertex array whose instance attributes read itemBuffer_.
  std::unordered_map<const Mesh*, GLuint> runVaos_;
  GLuint itemBuffer_ = 0;
  size_t itemCapacity_ = 0;
  GLuint shadowMap_ = 0, shadowFbo_ = 0;
  GLuint streamVao_ = 0, streamBuffer_ = 0, quadIndices_ = 0;
  size_t quadIndexCapacity_ = 0;
  GLuint overlayVao_ = 0, overlayBuffer_ = 0, atlas_ = 0;
  uint64_t atlasVersion_ = 0;
  GLuint msaaFbo_ = 0, msaaColor_ = 0, msaaDepth_ = 0, resolveFbo_ = 0, resolveColor_ = 0;
  int msaaWidth_ = 0, msaaHeight_ = 0;
  int samples_ = 0;
  int width_ = 1, height_ = 1;
  int drawCalls_ = 0;
  int64_t frame_ = 0;
};

}  // namespace engine::render
