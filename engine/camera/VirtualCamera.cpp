#include "engine/camera/VirtualCamera.h"

#include <algorithm>
#include <vector>

#include <glm/gtc/noise.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace engine::camera {

void VirtualCamera::Reflect(FieldBuilder<VirtualCamera>& f) {
  f.Field("priority", &VirtualCamera::priority)
      .Field("follow", &VirtualCamera::follow)
      .Field("lookAt", &VirtualCamera::lookAt)
      .Field("followOffset", &VirtualCamera::followOffset)
      .Field("fieldOfView", &VirtualCamera::fieldOfView)
      .Field("amplitudeGain", &VirtualCamera::amplitudeGain)
      .Field("frequencyGain", &VirtualCamera::frequencyGain);
}

glm::vec3 VirtualCamera::ViewPosition() const {
  if (GameObject* f = follow.Get()) return f->transform().Position() + followOffset;
  return transform().Position();
}

glm::quat VirtualCamera::ViewRotation() const {
  if (GameObject* l = lookAt.Get()) {
    glm::vec3 d = l->transform().Position() - ViewPosition();
    if (glm::dot(d, d) > 1e-8f) return math::LookRotation(d);
  }
  return transform().Rotation();
}

namespace {
// Per scene, so that a scene being built in the background keeps its own.
struct CameraRegistry {
  std::vector<std::pair<const Scene*, std::vector<VirtualCamera*>>> scenes;
};
std::vector<std::pair<const Scene*, std::vector<VirtualCamera*>>>& Registry() {
  return EngineContext::Current().Get<CameraRegistry>().scenes;
}
std::vector<VirtualCamera*>& ListOf(const Scene& scene) {
  for (auto& [s, list] : Registry())
    if (s == &scene) return list;
  Registry().emplace_back(&scene, std::vector<VirtualCamera*>{});
  return Registry().back().second;
}
}  // namespace

void VirtualCamera::OnEnable() { ListOf(scene()).push_back(this); }

void VirtualCamera::OnDisable() {
  auto& list = ListOf(scene());
  std::erase(list, this);
  if (list.empty()) std::erase_if(Registry(), [&](const auto& p) { return p.first == &scene(); });
}

const std::vector<VirtualCamera*>& VirtualCamera::Live(const Scene& scene) { return ListOf(scene); }

// Keeps the virtual camera's own transform at its view so that other code
// (the machine's steering) can read it like any object.
void VirtualCamera::LateUpdate() {
  if (follow) transform().SetPosition(ViewPosition());
}

namespace {
// The shake at noise time t, each axis in [-1, 1]: Perlin noise along its own
// row of the noise field, at its own rate so that the axes do not move in
// step. Whole-number rows keep t = 0 at rest. glm scales its 2D noise to
// about [-1, 1]; the clamp makes the bound exact.
glm::vec3 Shake(float t) {
  glm::vec3 n(glm::perlin(glm::vec2(t * 7.1f, 17)), glm::perlin(glm::vec2(t * 5.3f, 31)),
              glm::perlin(glm::vec2(t * 6.7f, 47)));
  return glm::clamp(n, -1.0f, 1.0f);
}
}  // namespace

void CameraBrain::LateUpdate() {
  VirtualCamera* best = nullptr;
  for (VirtualCamera* c : VirtualCamera::Live(scene()))
    if (!best || c->priority >= best->priority) best = c;
  if (!best) return;
  if (best != active_.Get()) {
    bool first = !active_;
    fromPos_ = transform().Position();
    fromRot_ = transform().Rotation();
    fromFov_ = fov_;
    active_ = best;
    blendDuration_ = first ? 0 : defaultBlend;
    blendTime_ = 0;
  }
  float dt = Time::DeltaTime();
  blendTime_ = std::min(blendTime_ + dt, blendDuration_);
  glm::vec3 pos = best->ViewPosition();
  glm::quat rot = best->ViewRotation();
  float fov = best->fieldOfView;
  if (blendDuration_ > 0 && blendTime_ < blendDuration_) {
    float t = blendTime_ / blendDuration_;
    t = t * t * (3 - 2 * t);
    pos = glm::mix(fromPos_, pos, t);
    rot = glm::slerp(fromRot_, rot, t);
    fov = fromFov_ + (fov - fromFov_) * t;
  }
  if (best->amplitudeGain > 0) {
    noiseTime_ += dt * best->frequencyGain;
    pos += Shake(noiseTime_) * (0.1f * best->amplitudeGain);
  }
  fov_ = fov;
  transform().SetPositionAndRotation(pos, rot);
}

void RegisterCameraComponents() {
  ComponentRegistry::Register<VirtualCamera>();
  ComponentRegistry::Register<CameraBrain>(100);
}

}  // namespace engine::camera
