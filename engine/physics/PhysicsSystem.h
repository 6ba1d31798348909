#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <type_traits>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/SceneSystem.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

class Collider;
class GameObject;
class Engine;

struct RaycastHit {
  Collider* collider = nullptr;
  glm::vec3 point{0};
  glm::vec3 normal{0};
  float distance = 0;
};

// The scene's physics world. Before each step it mirrors the poses of moved
// colliders into the world; after it, it writes dynamic bodies back into
// their transforms and delivers the step's contacts to the components of
// both objects.
class PhysicsSystem : public SceneSystem {
 public:
  explicit PhysicsSystem(Scene& scene);
  ~PhysicsSystem() override;

  void FixedStep() override;
  physics::PhysicsWorld& World() { return world_; }

  void Register(Collider& c);
  void Unregister(Collider& c, bool destroy);
  Collider* ColliderOf(physics::BodyId id) const;
  Collider* ColliderOf(uint64_t userData) const;

  // Mirrors the poses and layers of colliders whose objects moved since the
  // last call into the world. Runs at the start of every step.
  void SyncPoses();
  // A closed Scene::PoseBatch: its colliders are mirrored now. A bulk
  // collider in it joins the world afresh (PhysicsWorld::PlaceBulk): a leaf
  // laid again is a new leaf to the triggers that touched it before.
  void TakePoseBatch(std::span<GameObject* const> objects) override;

 private:
  void Sync(GameObject& o, bool afresh);
  void WriteBack();
  void Dispatch();
  physics::BodyDesc Describe(Collider& c) const;

  physics::PhysicsWorld world_;
  // The colliders with a rigid body of their own, dynamic now or later.
  std::vector<Collider*> dynamic_;
  std::vector<Collider*> scratch_;  // one object's colliders, while syncing
  bool writingBack_ = false;
  // WriteBack's and SyncPoses' drains of the pose queue, kept so that a
  // step allocates nothing.
  std::vector<Handle<GameObject>> writtenBack_;
  std::vector<Handle<GameObject>> synced_;
};

// Project-wide physics: the layer matrix and queries on the active scene.
class Physics {
 public:
  static void IgnoreLayerCollision(int a, int b, bool ignore = true);
  static bool GetIgnoreLayerCollision(int a, int b);
  static const physics::LayerMatrix& Layers();

  static std::optional<RaycastHit> Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                           uint32_t layerMask = 0xFFFFFFFFu, bool hitTriggers = false);
  // `ignore`, when given, is never hit: a caster passes its own collider.
  static std::optional<RaycastHit> SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                              float maxDistance, uint32_t layerMask = 0xFFFFFFFFu,
                                              bool hitTriggers = false, const Collider* ignore = nullptr);
  // SphereCast for a caller that reads only where the sweep stops and the
  // surface there: the world's own hit, its collider never looked up.
  static std::optional<physics::RayHit> SphereCastSurface(const glm::vec3& origin, float radius,
                                                          const glm::vec3& direction, float maxDistance,
                                                          uint32_t layerMask = 0xFFFFFFFFu, bool hitTriggers = false,
                                                          const Collider* ignore = nullptr);
  static void OverlapSphere(const glm::vec3& centre, float radius, std::vector<Collider*>& out,
                            uint32_t layerMask = 0xFFFFFFFFu, bool hitTriggers = false);

  // A fan of casts from one origin, a unit's whiskers (see
  // physics::PhysicsWorld::CastFan): sweeps of a sphere of `radius`, or rays
  // for radius 0, along each leg in order, each answered as SphereCast or
  // Raycast would answer it alone. onLeg(size_t leg, const RaycastHit* hit)
  // hears each leg's hit (null for a miss) and returns true to stop. It must
  // not move, enable or disable colliders. Without a scene every leg misses.
  template <class OnLeg>
  static void CastFan(const glm::vec3& origin, float radius, std::span<const physics::PhysicsWorld::CastLeg> legs,
                      uint32_t layerMask, bool hitTriggers, OnLeg&& onLeg) {
    using Fn = std::remove_reference_t<OnLeg>;
    const LegVisitor visit = [](void* context, size_t leg, const RaycastHit* hit) {
      return (*static_cast<Fn*>(context))(leg, hit);
    };
    CastFan(origin, radius, legs, layerMask, hitTriggers, visit, &onLeg);
  }

 private:
  using LegVisitor = bool (*)(void* context, size_t leg, const RaycastHit* hit);
  static void CastFan(const glm::vec3& origin, float radius, std::span<const physics::PhysicsWorld::CastLeg> legs,
                      uint32_t layerMask, bool hitTriggers, LegVisitor visit, void* context);
};

// Every scene made by engine from now on has a physics system.
void InstallPhysics(Engine& engine);
void RegisterPhysicsComponents();

}  // namespace engine
