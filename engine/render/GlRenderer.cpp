/*
 * Draws a DrawList with OpenGL ES 3.0: depth from the light into a shadow map, then the lit scene,
 * the particles and the overlay, through a multisampled target when more than one sample is
 * wanted. Init must succeed before Draw, and the GL context must be current for all of it, the
 * destructor included. Draw uploads the item instances once and both passes read them. GL objects
 * for meshes, runs and instance groups are made on first use and kept in maps; while drawing goes
 * on, only those of instance groups unseen for some frames are released.
 */
#include "engine/render/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.h"
#include "engine/render/Shaders.h"

namespace engine::render {
namespace {

// The three matrix rows take locations 3, 4 and 5. RunVaoFor loops from the first row to the
// shade, so the range must stay free of gaps, and the numbers must agree with the shaders.
constexpr GLuint kInstanceRow0 = 3;
constexpr GLuint kInstanceColor = 6;
constexpr GLuint kInstanceShade = 7;

// With a buffer bound, GL reads its pointer arguments as byte offsets into that buffer.
const void* Offset(size_t bytes) { return reinterpret_cast<const void*>(bytes); }

}  // namespace

GlRenderer::GlRenderer() = default;

GlRenderer::~GlRenderer() {
  // GL's delete calls ignore the name 0, so objects that were never made need no test here as long
  // as their fields start at 0.
  for (auto& [serial, gpu] : instances_) {
    glDeleteBuffers(1, &gpu.buffer);
    glDeleteVertexArrays(1, &gpu.vao);
  }
  for (auto& [mesh, vao] : runVaos_) glDeleteVertexArrays(1, &vao);
  glDeleteBuffers(1, &itemBuffer_);
  meshes_.clear();
  glDeleteTextures(1, &shadowMap_);
  glDeleteFramebuffers(1, &shadowFbo_);
  glDeleteBuffers(1, &streamBuffer_);
  glDeleteBuffers(1, &quadIndices_);
  glDeleteVertexArrays(1, &streamVao_);
  glDeleteBuffers(1, &overlayBuffer_);
  glDeleteVertexArrays(1, &overlayVao_);
  glDeleteTextures(1, &atlas_);
  ReleaseMultisampleTarget();
}

bool GlRenderer::IsSoftwareRenderer() {
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  // A missing name becomes an empty string and counts as hardware. The name is searched rather
  // than compared, because Mesa adds version details after it.
  std::string renderer = name ? name : "";
  return renderer.find("llvmpipe") != std::string::npos || renderer.find("softpipe") != std::string::npos;
}

void GlRenderer::ReleaseMultisampleTarget() {
  if (msaaFbo_) glDeleteFramebuffers(1, &msaaFbo_);
  if (msaaColor_) glDeleteRenderbuffers(1, &msaaColor_);
  if (msaaDepth_) glDeleteRenderbuffers(1, &msaaDepth_);
  if (resolveFbo_) glDeleteFramebuffers(1, &resolveFbo_);
  if (resolveColor_) glDeleteRenderbuffers(1, &resolveColor_);
  // Zeroed names make a second release harmless, and a zero msaaFbo_ tells Draw and
  // EnsureMultisampleTarget that there is no target.
  msaaFbo_ = msaaColor_ = msaaDepth_ = resolveFbo_ = resolveColor_ = 0;
  msaaWidth_ = msaaHeight_ = 0;
}

void GlRenderer::EnsureMultisampleTarget() {
  // Draw calls this each frame, so the buffers are rebuilt only after the viewport has changed
  // size.
  if (msaaFbo_ && msaaWidth_ == width_ && msaaHeight_ == height_) return;
  ReleaseMultisampleTarget();
  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  // Asking for 8 samples where the driver allows 4 gives 4. Colour and depth must use the same
  // count, or the framebuffer is incomplete.
  GLsizei samples = std::min(samples_, maxSamples);
  glGenRenderbuffers(1, &msaaColor_);
  glBindRenderbuffer(GL_RENDERBUFFER, msaaColor_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width_, height_);
  glGenRenderbuffers(1, &msaaDepth_);
  glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width_, height_);
  glGenFramebuffers(1, &msaaFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaaDepth_);
  // The check looks at the framebuffer bound at the moment, so it has to come before the resolve
  // framebuffer is bound.
  bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  // Resolving needs the same format on both sides, which the window's own
  // buffer need not have; a plain RGBA8 buffer sits in between.
  glGenRenderbuffers(1, &resolveColor_);
  glBindRenderbuffer(GL_RENDERBUFFER, resolveColor_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width_, height_);
  glGenFramebuffers(1, &resolveFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColor_);
  complete = complete && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (!complete) {
    Log::Warning("GlRenderer: no multisampled target; drawing without");
    ReleaseMultisampleTarget();
    // Draw then no longer asks for a target, so the warning does not come back each frame; this
    // frame already goes straight to the window.
    samples_ = 0;
  } else {
    msaaWidth_ = width_;
    msaaHeight_ = height_;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool GlRenderer::Init() {
  if (!lit_.Build("lit", "", shaders::kLitVertex, shaders::kLitFragment) ||
      !depth_.Build("depth", "", shaders::kDepthVertex, shaders::kDepthFragment) ||
      !particles_.Build("particles", "", shaders::kParticleVertex, shaders::kParticleFragment) ||
      !overlay_.Build("overlay", "", shaders::kOverlayVertex, shaders::kOverlayFragment))
    return false;
  if (!InitShadowMap()) return false;
  InitStreams();
  InitAtlas();
  return true;
}

bool GlRenderer::InitShadowMap() {
  glGenTextures(1, &shadowMap_);
  glBindTexture(GL_TEXTURE_2D, shadowMap_);
  // Null data only reserves the storage; ShadowPass clears and fills it.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, light_.shadowMapSize, light_.shadowMapSize, 0,
               GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // With comparison on, a lookup returns how far the reference depth passes the test, and linear
  // filtering blends the results of neighbouring texels into a softer edge. In ES 3.0 a depth
  // texture with linear filtering cannot be sampled without it.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &shadowFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_, 0);
  // There is no colour attachment, so colour is switched off for drawing and reading.
  GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) Log::Error("GlRenderer: the shadow map framebuffer is incomplete");
  return complete;
}

void GlRenderer::InitStreams() {
  // The buffers get names here and their contents later, when there is something to draw.
  glGenBuffers(1, &itemBuffer_);
  glGenBuffers(1, &quadIndices_);
  glGenBuffers(1, &streamBuffer_);
  glGenVertexArrays(1, &streamVao_);
  glBindVertexArray(streamVao_);
  glBindBuffer(GL_ARRAY_BUFFER, streamBuffer_);
  // The vertex array remembers this index buffer, and each attribute pointer remembers the vertex
  // buffer bound when it is set. Both buffers can therefore be refilled later without touching the
  // array.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndices_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex), Offset(offsetof(ParticleVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex), Offset(offsetof(ParticleVertex, corner)));
  glEnableVertexAttribArray(2);
  // Colours are packed bytes; GL_TRUE scales them so that 255 reaches the shader as 1.0.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ParticleVertex), Offset(offsetof(ParticleVertex, color)));

  glGenBuffers(1, &overlayBuffer_);
  glGenVertexArrays(1, &overlayVao_);
  glBindVertexArray(overlayVao_);
  glBindBuffer(GL_ARRAY_BUFFER, overlayBuffer_);
  // Particles and overlay share one index buffer, since both are lists of quads with four vertices
  // each.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndices_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex), Offset(offsetof(OverlayVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex), Offset(offsetof(OverlayVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(OverlayVertex), Offset(offsetof(OverlayVertex, color)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex), Offset(offsetof(OverlayVertex, local)));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 1, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex), Offset(offsetof(OverlayVertex, radius)));
  glBindVertexArray(0);
}

void GlRenderer::InitAtlas() {
  // One white texel until the UI brings its atlas.
  glGenTextures(1, &atlas_);
  glBindTexture(GL_TEXTURE_2D, atlas_);
  uint8_t white = 255;
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void GlRenderer::SetViewport(int width, int height) {
  // At least one pixel each way keeps the aspect ratio in Draw from dividing by zero and the
  // multisampled buffers from having no size.
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
}

const GpuMesh& GlRenderer::MeshFor(const Mesh* mesh) {
  // The key is the mesh's address and the upload happens once, so a mesh must stay alive and
  // unchanged for as long as it may be drawn. The unique_ptr keeps the returned reference valid
  // when the map grows.
  auto& slot = meshes_[mesh];
  if (!slot) slot = std::make_unique<GpuMesh>(*mesh);
  return *slot;
}

GlRenderer::GpuInstances& GlRenderer::InstancesFor(InstanceGroup& group) {
  auto [it, made] = instances_.try_emplace(group.serial);
  GpuInstances& gpu = it->second;
  // Marks the group as used in this frame, which keeps ReleaseUnusedInstances from deleting its
  // buffers.
  gpu.lastFrame = frame_;
  if (made) {
    // The mesh first: making it binds vertex arrays of its own.
    const GpuMesh& mesh = MeshFor(group.mesh.get());
    glGenBuffers(1, &gpu.buffer);
    glGenVertexArrays(1, &gpu.vao);
    glBindVertexArray(gpu.vao);
    mesh.BindTo();
    glBindBuffer(GL_ARRAY_BUFFER, gpu.buffer);
    for (GLuint row = 0; row < 3; ++row) {
      glEnableVertexAttribArray(kInstanceRow0 + row);
      glVertexAttribPointer(kInstanceRow0 + row, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                            Offset(row * sizeof(glm::vec4)));
      // A divisor of 1 moves the attribute on once per instance instead of once per vertex.
      glVertexAttribDivisor(kInstanceRow0 + row, 1);
    }
    glEnableVertexAttribArray(kInstanceColor);
    glVertexAttribPointer(kInstanceColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(InstanceData),
                          Offset(offsetof(InstanceData, color)));
    glVertexAttribDivisor(kInstanceColor, 1);
    glBindVertexArray(0);
  }
  InstanceGroup& g = group;
  glBindBuffer(GL_ARRAY_BUFFER, gpu.buffer);
  // A changed instance count gets a new store with everything in it. With the same count, only the
  // dirty range goes up: slots 10 to 13, end excluded, send three instances from slot 10.
  if (gpu.capacity != g.instances.size()) {
    gpu.capacity = g.instances.size();
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(gpu.capacity * sizeof(InstanceData)), g.instances.data(),
                 GL_DYNAMIC_DRAW);
  } else if (g.dirtyEnd > g.dirtyBegin) {
    // Only the slots that changed this frame (collected leaves) go up.
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(g.dirtyBegin * sizeof(InstanceData)),
                    static_cast<GLsizeiptr>((g.dirtyEnd - g.dirtyBegin) * sizeof(InstanceData)),
                    g.instances.data() + g.dirtyBegin);
  }
  // Cleared once uploaded, so when the shadow pass has already sent the changes the main pass of
  // the same frame sends nothing.
  g.ClearDirty();
  return gpu;
}

void GlRenderer::ReleaseUnusedInstances() {
  for (auto it = instances_.begin(); it != instances_.end();) {
    // A group last drawn in frame 10 survives the end of frame 12 and is deleted at the end of
    // frame 13.
    if (it->second.lastFrame + 2 < frame_) {
      glDeleteBuffers(1, &it->second.buffer);
      glDeleteVertexArrays(1, &it->second.vao);
      it = instances_.erase(it);
    } else {
      ++it;
    }
  }
}

GLuint GlRenderer::RunVaoFor(const Mesh* mesh) {
  auto [it, made] = runVaos_.try_emplace(mesh, 0);
  if (!made) return it->second;
  // The mesh first: making it binds vertex arrays of its own.
  const GpuMesh& gpuMesh = MeshFor(mesh);
  glGenVertexArrays(1, &it->second);
  glBindVertexArray(it->second);
  gpuMesh.BindTo();
  // Only the enabling and the divisors are kept here. The instance pointers differ from run to
  // run, so DrawRuns must set them before it draws with this array.
  for (GLuint a = kInstanceRow0; a <= kInstanceShade; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  glBindVertexArray(0);
  return it->second;
}

// Every run's instances go up in one buffer; each run's draw points the
// instance attributes at its own part of it.
void GlRenderer::UploadItemInstances(const DrawList& list) {
  if (list.itemInstances.empty()) return;
  glBindBuffer(GL_ARRAY_BUFFER, itemBuffer_);
  const size_t bytes = list.itemInstances.size() * sizeof(ItemInstance);
  // Doubling keeps the size steady while a crowd grows: with room for 1000 bytes, a need of 1100
  // makes it 2000. The part beyond bytes is left unfilled and no run reaches into it.
  if (bytes > itemCapacity_) itemCapacity_ = std::max(bytes, itemCapacity_ * 2);
  // A fresh store each frame, so the last frame's draws need not finish first.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(itemCapacity_), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), list.itemInstances.data());
}

glm::mat4 GlRenderer::LightViewProjection(const CameraView& camera) const {
  glm::vec3 forward = camera.Forward();
  // The shadow map is centred where the view ray meets shadowFocusHeight. From a height of 10 down
  // to 0 with forward.y at -0.5, t is -10 / -0.5 = 20. A view that is level or looks up has no
  // useful crossing, and dividing by nearly zero would throw the focus far away, so it keeps 18.
  float t = 18;
  if (forward.y < -0.05f) t = std::clamp((light_.shadowFocusHeight - camera.position.y) / forward.y, 4.0f, 40.0f);
  glm::vec3 focus = camera.position + forward * t;
  float r = light_.shadowRadius;
  // Snap the focus to whole shadow texels so edges do not crawl as the
  // camera follows the machine.
  float texel = 2 * r / static_cast<float>(light_.shadowMapSize);
  // The up vector is Y, so toLight must not point straight up or down, where lookAt has no answer.
  glm::mat4 view = glm::lookAt(focus + light_.toLight * 60.0f, focus, glm::vec3(0, 1, 0));
  glm::vec4 origin = view * glm::vec4(0, 0, 0, 1);
  // The remainder is what the world origin lies past a texel edge: with a texel of 0.5 and an
  // origin at 3.7, floor gives 7 texels or 3.5, and snap is 0.2. Moving the view back by it keeps
  // the origin on a whole texel wherever the camera goes.
  glm::vec2 snap = glm::vec2(origin) - glm::floor(glm::vec2(origin) / texel) * texel;
  view = glm::translate(glm::mat4(1), glm::vec3(-snap, 0)) * view;
  // Near and far count from the eye; with a unit toLight the eye is 60 from the focus, so the box
  // runs from 59 before it to 80 behind it.
  return glm::ortho(-r, r, -r, r, 1.0f, 140.0f) * view;
}

void GlRenderer::Draw(const DrawList& list) {
  // Counted up before anything is drawn, as InstancesFor stamps groups with this number.
  ++frame_;
  drawCalls_ = 0;
  // Must come before the shadow pass, because both passes read this buffer.
  UploadItemInstances(list);
  // Without a camera no scene is drawn: the frame is the clear colour and the overlay, and the
  // identity matrices go unused.
  glm::mat4 lightViewProjection = list.hasCamera ? LightViewProjection(list.camera) : glm::mat4(1);
  if (list.hasCamera) ShadowPass(list, lightViewProjection);
  glm::mat4 viewProjection(1);
  if (list.hasCamera) {
    float aspect = static_cast<float>(width_) / static_cast<float>(height_);
    viewProjection = list.camera.ProjectionMatrix(aspect) * list.camera.ViewMatrix();
  }
  if (samples_ > 1) EnsureMultisampleTarget();
  // Tested again because EnsureMultisampleTarget sets samples_ to 0 when it fails.
  bool multisampled = samples_ > 1 && msaaFbo_;
  glBindFramebuffer(GL_FRAMEBUFFER, multisampled ? msaaFbo_ : 0);
  MainPass(list, viewProjection, lightViewProjection);
  if (multisampled) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
    // This first copy merges the samples, for which GL wants equal rectangles on both sides; the
    // second brings the plain result to the window. Depth is not copied, as nothing after this
    // needs it.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // Leaves the window bound for reading too, which ReadPixels relies on after Draw.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  ReleaseUnusedInstances();
}

void GlRenderer::ShadowPass(const DrawList& list, const glm::mat4& lightViewProjection) {
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, light_.shadowMapSize, light_.shadowMapSize);
  // The depth mask also governs glClear, so with it off the last frame's depths would stay in the
  // map.
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  // Faces cast shadows from either side. The main pass does not set culling, so it stays off there
  // as well.
  glDisable(GL_CULL_FACE);
  // Pushes depths back a little so lit faces do not shadow themselves.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 2.0f);
  depth_.Use();
  glUniformMatrix4fv(depth_.Uniform("uLightViewProjection"), 1, GL_FALSE, glm::value_ptr(lightViewProjection));
  // True leaves out whatever does not cast shadows.
  DrawRuns(list, true);
  DrawInstanced(list, true);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderer::MainPass(const DrawList& list, const glm::mat4& viewProjection, const glm::mat4& lightViewProjection) {
  // Set again because the shadow pass left the viewport at the size of its map.
  glViewport(0, 0, width_, height_);
  glClearColor(light_.clearColor.r, light_.clearColor.g, light_.clearColor.b, 1);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (list.hasCamera) {
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    lit_.Use();
    glUniformMatrix4fv(lit_.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniformMatrix4fv(lit_.Uniform("uLightViewProjection"), 1, GL_FALSE, glm::value_ptr(lightViewProjection));
    glUniform3fv(lit_.Uniform("uCameraPosition"), 1, glm::value_ptr(list.camera.position));
    glUniform3fv(lit_.Uniform("uToLight"), 1, glm::value_ptr(light_.toLight));
    glUniform3fv(lit_.Uniform("uSkyAmbient"), 1, glm::value_ptr(light_.skyAmbient));
    glUniform3fv(lit_.Uniform("uGroundAmbient"), 1, glm::value_ptr(light_.groundAmbient));
    glUniform3fv(lit_.Uniform("uLightColor"), 1, glm::value_ptr(light_.lightColor));
    // The width of one shadow texel in texture coordinates, 1/2048 for a map of 2048.
    glUniform1f(lit_.Uniform("uShadowTexel"), 1.0f / static_cast<float>(light_.shadowMapSize));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowMap_);
    glUniform1i(lit_.Uniform("uShadowMap"), 0);
    // Solid things come first and fill the depth buffer; the particles are then blended over them
    // and hidden where something stands in front.
    DrawRuns(list, false);
    DrawInstanced(list, false);
    DrawParticles(list, viewProjection);
  }
  // Outside the camera test, so the UI appears even in a frame without a scene.
  DrawOverlay(list.overlay);
}

void GlRenderer::DrawRuns(const DrawList& list, bool shadowCasters) {
  for (const ItemRun& run : list.runs) {
    if (shadowCasters && !run.castShadows) continue;
    glBindVertexArray(RunVaoFor(run.mesh));
    // The pointers set below take whatever buffer is bound here, and RunVaoFor may have bound
    // others while making a mesh.
    glBindBuffer(GL_ARRAY_BUFFER, itemBuffer_);
    // ES 3.0 has no first-instance argument, so the start of the run goes into the pointers. An
    // instance is 56 bytes: a run starting at 10 has its base at 560, its colour at 608 and its
    // shade at 612.
    const size_t base = run.first * sizeof(ItemInstance);
    for (GLuint row = 0; row < 3; ++row)
      glVertexAttribPointer(kInstanceRow0 + row, 4, GL_FLOAT, GL_FALSE, sizeof(ItemInstance),
                            Offset(base + row * sizeof(glm::vec4)));
    glVertexAttribPointer(kInstanceColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ItemInstance),
                          Offset(base + offsetof(ItemInstance, color)));
    glVertexAttribPointer(kInstanceShade, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ItemInstance),
                          Offset(base + offsetof(ItemInstance, shade)));
    // A mesh lying exactly on another face is pulled a little toward the
    // camera, so it wins instead of flickering.
    const bool decal = !shadowCasters && run.mesh->drawsOverSurface;
    // Not done in the shadow pass, which has an offset of its own that this would overwrite and
    // then switch off.
    if (decal) {
      glEnable(GL_POLYGON_OFFSET_FILL);
      glPolygonOffset(-1.0f, -4.0f);
    }
    glDrawElementsInstanced(GL_TRIANGLES, MeshFor(run.mesh).IndexCount(), GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(run.count));
    if (decal) glDisable(GL_POLYGON_OFFSET_FILL);
    ++drawCalls_;
  }
  glBindVertexArray(0);
}

void GlRenderer::DrawInstanced(const DrawList& list, bool shadowCasters) {
  // The leaves' instances carry one colour: the shade attribute is off in
  // their vertex arrays and reads this constant, "no shade".
  glVertexAttrib4f(kInstanceShade, 0, 0, 0, 0);
  for (InstanceGroup* group : list.instanced) {
    if (shadowCasters && !group->castShadows) continue;
    // Called before the visibility test, so a group with nothing showing keeps its buffers and its
    // changes still go up.
    GpuInstances& gpu = InstancesFor(*group);
    if (group->visible == 0) continue;
    glBindVertexArray(gpu.vao);
    // The whole array is drawn, not just the visible count; visible only decides whether to draw
    // at all. That way slots keep their places and single ones can be updated.
    glDrawElementsInstanced(GL_TRIANGLES, MeshFor(group->mesh.get()).IndexCount(), GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(group->instances.size()));
    ++drawCalls_;
  }
  glBindVertexArray(0);
}

void GlRenderer::EnsureQuadIndices(size_t quads) {
  // Counted in quads. The indices depend on nothing but the quad's number, so a buffer that is
  // large enough serves any smaller draw.
  if (quads <= quadIndexCapacity_) return;
  quadIndexCapacity_ = std::max(quads, quadIndexCapacity_ * 2);
  std::vector<uint32_t> indices;
  indices.reserve(quadIndexCapacity_ * 6);
  for (uint32_t q = 0; q < quadIndexCapacity_; ++q) {
    uint32_t b = q * 4;
    // Two triangles sharing the diagonal from the first corner to the third: quad 1 starts at
    // vertex 4 and gives 4, 5, 6 and 4, 6, 7.
    indices.insert(indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
  }
  // An index buffer binding belongs to the bound vertex array. Without this the next line could
  // change the array of a mesh that was drawn before.
  glBindVertexArray(0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndices_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
               GL_STATIC_DRAW);
}

void GlRenderer::DrawParticles(const DrawList& list, const glm::mat4& viewProjection) {
  if (list.particles.empty()) return;
  EnsureQuadIndices(list.particles.size() / 4);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Particles are tested against the scene's depth but write none, so one does not cut a hole into
  // another behind it.
  glDepthMask(GL_FALSE);
  particles_.Use();
  glUniformMatrix4fv(particles_.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
  glBindVertexArray(streamVao_);
  glBindBuffer(GL_ARRAY_BUFFER, streamBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.particles.size() * sizeof(ParticleVertex)),
               list.particles.data(), GL_STREAM_DRAW);
  // Four vertices become six indices: 8 vertices are 2 quads and 12 indices.
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(list.particles.size() / 4 * 6), GL_UNSIGNED_INT, nullptr);
  ++drawCalls_;
  glBindVertexArray(0);
  // Put back because a later clear of the depth buffer needs the mask on.
  glDepthMask(GL_TRUE);
}

void GlRenderer::DrawOverlay(const Overlay& overlay) {
  if (overlay.vertices.empty()) return;
  EnsureQuadIndices(overlay.vertices.size() / 4);
  // The overlay lies over the scene whatever its depth, and its quads cover each other in list
  // order.
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  // Alpha has a factor of its own so the target stays opaque: 0.5 drawn over 1 gives 0.5 + 1 * 0.5
  // = 1, where the colour's factors would leave 0.25 + 0.5 = 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlas_);
  // The atlas goes up again only when its version differs from the last one uploaded. With no
  // atlas the present texture stays in use.
  if (overlay.atlas && overlay.atlas->version != atlasVersion_) {
    atlasVersion_ = overlay.atlas->version;
    // Texels are one byte and rows are not padded. Under GL's default alignment of 4, a row 5 wide
    // would be read as 8 bytes and the image would slant.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, overlay.atlas->width, overlay.atlas->height, 0, GL_RED, GL_UNSIGNED_BYTE,
                 overlay.atlas->coverage.data());
  }
  overlay_.Use();
  glUniform2f(overlay_.Uniform("uScreen"), static_cast<float>(width_), static_cast<float>(height_));
  glUniform1i(overlay_.Uniform("uAtlas"), 0);
  glBindVertexArray(overlayVao_);
  glBindBuffer(GL_ARRAY_BUFFER, overlayBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(overlay.vertices.size() * sizeof(OverlayVertex)),
               overlay.vertices.data(), GL_STREAM_DRAW);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(overlay.vertices.size() / 4 * 6), GL_UNSIGNED_INT, nullptr);
  ++drawCalls_;
  glBindVertexArray(0);
  glDisable(GL_BLEND);
}

std::vector<uint8_t> GlRenderer::ReadPixels(int& width, int& height) const {
  width = width_;
  height = height_;
  std::vector<uint8_t> bottomUp(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // Reads the framebuffer bound for reading, which after Draw is the window. It belongs before the
  // buffer swap, as the back buffer's contents are undefined afterwards.
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  std::vector<uint8_t> topDown(bottomUp.size());
  size_t row = static_cast<size_t>(width_) * 4;
  // GL hands over the bottom row first, so rows are copied in reverse: with a height of 3, row 0
  // lands in row 2.
  for (int y = 0; y < height_; ++y)
    std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * row), row,
                topDown.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(height_ - 1 - y) * row));
  // The window's alpha is whatever blending left or the driver keeps, so it is replaced to make
  // the picture fully opaque.
  for (size_t i = 3; i < topDown.size(); i += 4) topDown[i] = 255;
  return topDown;
}

}  // namespace engine::render
