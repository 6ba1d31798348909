#pragma once

#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace engine::camera {

// A candidate view. The camera brain shows the live virtual camera with the
// highest priority. With a follow target the view sits at the target's
// position plus followOffset and keeps the virtual camera's own rotation;
// with lookAt it turns toward that object.
class VirtualCamera : public Component {
 public:
  int priority = 10;
  Handle<GameObject> follow;
  Handle<GameObject> lookAt;
  glm::vec3 followOffset{0, 8, -8};
  float fieldOfView = 60;
  // Noise stage: a Perlin shake of the view while this camera is shown, up
  // to 0.1 x amplitudeGain units along each world axis; frequencyGain scales
  // how fast it runs. A gain of 0 on either holds the view still.
  float amplitudeGain = 0;
  float frequencyGain = 1;

  static void Reflect(FieldBuilder<VirtualCamera>& f);

  int Priority() const { return priority; }
  void SetPriority(int p) { priority = p; }

  // The pose this camera asks for now (no noise).
  glm::vec3 ViewPosition() const;
  glm::quat ViewRotation() const;
  // The direction the view looks along; what "up" on a stick means.
  glm::vec3 Forward() const { return ViewRotation() * glm::vec3(0, 0, 1); }

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

  // The enabled virtual cameras of a scene, in the order they were enabled.
  static const std::vector<VirtualCamera*>& Live(const Scene& scene);
};

// Drives the rendering camera's transform from the virtual cameras: the
// highest priority wins (the later one on a tie), and a change of camera
// blends over defaultBlend seconds of game time.
class CameraBrain : public Component {
 public:
  float defaultBlend = 2;
  static void Reflect(FieldBuilder<CameraBrain>& f) { f.Field("defaultBlend", &CameraBrain::defaultBlend); }

  void LateUpdate() override;
  VirtualCamera* ActiveCamera() const { return active_.Get(); }
  bool IsBlending() const { return blendTime_ < blendDuration_; }
  float FieldOfView() const { return fov_; }

 private:
  Handle<VirtualCamera> active_;
  glm::vec3 fromPos_{0};
  glm::quat fromRot_{1, 0, 0, 0};
  float fromFov_ = 60;
  float blendTime_ = 0;
  float blendDuration_ = 0;
  float fov_ = 60;
  float noiseTime_ = 0;
};

void RegisterCameraComponents();

}  // namespace engine::camera
