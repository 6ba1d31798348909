/*
 * Shakes the camera by writing the noise gains of one virtual camera, waiting in a routine, then
 * writing the idle gains. Awake has to find the camera first; without one, every gain write is
 * skipped.
 */
#include "game/rescue/CameraShaker.h"

#include "engine/core/Scene.h"

namespace game {

void CameraShaker::Awake() {
  _virtualCamera = scene().FindObjectOfType<engine::camera::VirtualCamera>();
  _perlin = _virtualCamera;
}

void CameraShaker::Start() { CameraReset(); }

void CameraShaker::ShakeCamera(float duration) { ShakeCamera(duration, DefaultShakeAmplitude, DefaultShakeFrequency); }

void CameraShaker::ShakeCamera(float duration, float amplitude, float frequency) {
  StartRoutine(ShakeCameraCo(duration, amplitude, frequency));
}

engine::Routine CameraShaker::ShakeCameraCo(float duration, float amplitude, float frequency) {
  SetGains(amplitude, frequency);
  // Each shake waits on its own: a 2-second one begun at 0 is cut short at 1.5 by a 1-second one
  // begun at 0.5.
  co_await engine::WaitForSeconds{duration};
  CameraReset();
}

void CameraShaker::CameraReset() { SetGains(IdleAmplitude, IdleFrequency); }

void CameraShaker::SetGains(float amplitude, float frequency) {
  if (engine::camera::VirtualCamera* noise = _perlin.Get()) {
    noise->amplitudeGain = amplitude;
    noise->frequencyGain = frequency;
  }
}

}  // namespace game
