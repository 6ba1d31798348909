/*
 * Builds tweens that read and write a scene object's transform through a handle to the object, and
 * steps them from a scene system. A factory captures that handle in its accessors, asks the
 * default TweenManager for a value, punch, rotation or path tween, and attaches an alive check on
 * the same object. The system passes the frame's time step to that manager, which runs the alive
 * check before it moves the tween.
 */
#include "engine/tween/TransformTweens.h"

#include "engine/core/SceneSystem.h"
#include "engine/core/Time.h"

namespace engine::tween {
namespace {

std::function<bool()> AliveCheck(Transform& t) {
  // The closure keeps a handle instead of the Transform reference, which could dangle once the
  // object is destroyed.
  Handle<GameObject> h(t.gameObject());
  return [h] { return static_cast<bool>(h); };
}

// Accessors resolve the handle on every call: the tween may outlive a frame
// in which the object was destroyed, and the alive check runs first.
template <class Get>
auto Getter3(Transform& t, Get get) {
  Handle<GameObject> h(t.gameObject());
  // The zero vector only gives the closure something to return when the handle is empty.
  return [h, get]() -> glm::vec3 { return h ? get(h->transform()) : glm::vec3(0); };
}

class TweenSystem : public SceneSystem {
 public:
  using SceneSystem::SceneSystem;
  void AfterUpdate() override { TweenManager::Default().Update(Time::DeltaTime()); }
};

// A vector tween of one transform value, read and written through the
// object's handle each time.
TweenHandle TransformTo(Transform& t, glm::vec3 (*get)(const Transform&), void (*set)(Transform&, const glm::vec3&),
                        const glm::vec3& end, float duration) {
  // The start value is not read here: the manager calls the getter on the first step past the
  // delay, so the tween starts from wherever the object is by then.
  Handle<GameObject> h(t.gameObject());
  return TweenManager::Default()
      .To<glm::vec3>([h, get]() { return h ? get(h->transform()) : glm::vec3(0); },
                     [h, set](const glm::vec3& v) {
                       if (h) set(h->transform(), v);
                     },
                     end, duration)
      .SetTargetAlive(AliveCheck(t));
}

}  // namespace

TweenHandle MoveLocal(Transform& t, const glm::vec3& end, float duration) {
  // A lambda without captures converts to the plain function pointer that TransformTo takes.
  return TransformTo(
      t, [](const Transform& x) { return x.LocalPosition(); },
      [](Transform& x, const glm::vec3& v) { x.SetLocalPosition(v); }, end, duration);
}

TweenHandle Move(Transform& t, const glm::vec3& end, float duration) {
  return TransformTo(
      t, [](const Transform& x) { return x.Position(); }, [](Transform& x, const glm::vec3& v) { x.SetPosition(v); },
      end, duration);
}

TweenHandle ScaleLocal(Transform& t, const glm::vec3& end, float duration) {
  return TransformTo(
      t, [](const Transform& x) { return x.LocalScale(); },
      [](Transform& x, const glm::vec3& v) { x.SetLocalScale(v); }, end, duration);
}

TweenHandle PunchScale(Transform& t, const glm::vec3& punch, float duration, int vibrato, float elasticity) {
  Handle<GameObject> h(t.gameObject());
  return TweenManager::Default()
      .Punch(Getter3(t, [](Transform& x) { return x.LocalScale(); }),
             [h](const glm::vec3& v) {
               if (h) h->transform().SetLocalScale(v);
             },
             punch, duration, vibrato, elasticity)
      .SetTargetAlive(AliveCheck(t));
}

TweenHandle Rotate(Transform& t, const glm::vec3& eulerDegrees, float duration) {
  Handle<GameObject> h(t.gameObject());
  return TweenManager::Default()
      .RotateTo([h]() { return h ? h->transform().Rotation() : glm::quat(1, 0, 0, 0); },
                [h](const glm::quat& q) {
                  if (h) h->transform().SetRotation(q);
                },
                eulerDegrees, duration)
      .SetTargetAlive(AliveCheck(t));
}

TweenHandle MovePath(Transform& t, std::vector<glm::vec3> waypoints, float duration, int resolution) {
  Handle<GameObject> h(t.gameObject());
  // There is no getter, since a path never reads its start; the first step past the delay puts the
  // object onto the path, wherever it stood before.
  return TweenManager::Default()
      .Path(
          [h](const glm::vec3& v) {
            if (h) h->transform().SetPosition(v);
          },
          std::move(waypoints), duration, resolution)
      .SetTargetAlive(AliveCheck(t));
}

void InstallTweens(Engine& engine) {
  engine.AddSystemFactory([](Scene& s) { return std::make_unique<TweenSystem>(s); });
}

}  // namespace engine::tween
