#pragma once

#include "engine/camera/VirtualCamera.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Routine.h"

namespace game {

// Shakes the main virtual camera (on the object tagged "VCam1") through the
// gains of its noise stage: a shake sets them for a while, then back to
// idle. Overlapping shakes are not merged: the earliest to end resets.
class CameraShaker : public engine::Component {
 public:
  float IdleAmplitude = 0.1f;
  float IdleFrequency = 1.0f;
  float DefaultShakeAmplitude = 0.5f;
  float DefaultShakeFrequency = 10.0f;
  // The first virtual camera found in the scene; its noise gains are the
  // Perlin stage this writes.
  engine::Handle<engine::camera::VirtualCamera> _virtualCamera;
  engine::Handle<engine::camera::VirtualCamera> _perlin;

  static void Reflect(engine::FieldBuilder<CameraShaker>& f) {
    f.Field("IdleAmplitude", &CameraShaker::IdleAmplitude)
        .Field("IdleFrequency", &CameraShaker::IdleFrequency)
        .Field("DefaultShakeAmplitude", &CameraShaker::DefaultShakeAmplitude)
        .Field("DefaultShakeFrequency", &CameraShaker::DefaultShakeFrequency);
  }

  void Awake() override;
  void Start() override;

  virtual void ShakeCamera(float duration);
  virtual void ShakeCamera(float duration, float amplitude, float frequency);
  virtual void CameraReset();

 protected:
  virtual engine::Routine ShakeCameraCo(float duration, float amplitude, float frequency);

 private:
  void SetGains(float amplitude, float frequency);
};

}  // namespace game
