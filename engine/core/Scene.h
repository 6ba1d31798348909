#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneSystem.h"

namespace engine {

class Template;

// Owns the objects of one loaded scene and runs their lifecycle. The frame
// loop (Engine::Tick) calls the Run* phases in its fixed order.
class Scene {
 public:
  explicit Scene(std::string name);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& Name() const { return name_; }

  // A new empty object, active, at the root or under parent (world origin).
  GameObject& CreateObject(std::string name, Transform* parent = nullptr);

  // A copy of a template's hierarchy at the template's own pose, at the root
  // (or under parent, keeping the template's pose as local). Internal
  // references are remapped to the copy. Returns the copy's root.
  GameObject* Instantiate(const Template& prototype, Transform* parent = nullptr);
  // A copy of a live object's hierarchy, same rules.
  GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);

  // Destroys the object and its descendants at the end of the frame.
  void Destroy(GameObject& object);
  // Destroys at once. Only where a caller cannot wait for the frame's end.
  void DestroyImmediate(GameObject& object);

  // The first active object with the tag, in hierarchy order; none if the tag
  // is unknown.
  GameObject* FindWithTag(std::string_view tag) const;
  template <class T>
  T* FindObjectOfType() const;
  template <class T>
  void FindObjectsOfType(std::vector<T*>& out) const;
  const std::vector<GameObject*>& RootsForIteration();
  size_t ObjectCount() const { return objects_.size(); }

  // Systems added by the engine when the scene is created.
  void AddSystem(std::unique_ptr<SceneSystem> system);
  // The first system of type T, or nullptr. The answer is remembered per
  // type until the next AddSystem: rigid bodies and queries ask many times a
  // step, and the systems never change once the scene runs.
  template <class T>
  T* GetSystem() const;
  const std::vector<std::unique_ptr<SceneSystem>>& Systems() const { return systems_; }

  // Objects whose pose changed since the last drain, for mirroring systems.
  std::vector<Handle<GameObject>> TakePoseChanges();
  // The same into out, which is replaced; the queue takes over out's room,
  // so a caller that drains every step with one list allocates nothing.
  void TakePoseChanges(std::vector<Handle<GameObject>>& out);
  // Whether a drain would find anything; queries ask before every cast.
  bool HasPoseChanges() const { return !poseChanges_.empty(); }
  // The same for the drawing system's queue; out is replaced.
  void TakeDrawPoseChanges(std::vector<Handle<GameObject>>& out);

  // A bulk placement (a level's leaves laid out in one go). While a batch is
  // open, the pose changes that mirroring systems listen to are gathered in
  // the batch instead of the scene's queue, and every system takes them in
  // one call (SceneSystem::TakePoseBatch) at HandOver and when the batch
  // closes, so the next physics step has nothing left to catch up on. Hand
  // over every few hundred objects, once each is placed, and the systems read
  // them while they are still in the cache. An object queued before the
  // batch opened stays in the scene's queue. A batch opened while another is
  // open joins it. Objects destroyed while it is open leave it.
  class PoseBatch {
   public:
    explicit PoseBatch(Scene& scene);
    ~PoseBatch();
    PoseBatch(const PoseBatch&) = delete;
    PoseBatch& operator=(const PoseBatch&) = delete;

    void HandOver() { scene_.HandOverPoseBatch(); }

   private:
    Scene& scene_;
    std::vector<GameObject*> objects_;
    bool opened_ = false;  // false when it joined an open batch
  };

  // --- Frame phases (Engine::Tick only) ---------------------------------------
  void RunFixedUpdate();
  void RunStarts();
  void RunUpdate();
  void RunLateUpdate();
  void RunRoutines(RoutineWait phase);
  void FlushDestroys();
  void BroadcastApplicationPause(bool paused);

  // --- Called by GameObject and Component ------------------------------------
  void OnComponentEnabled(Component& c);
  void OnComponentDisabled(Component& c);
  RoutineId StartRoutine(Component& owner, Routine routine);
  void StopRoutine(RoutineId id);
  void StopRoutinesOf(const Component& owner);
  void QueuePoseChange(GameObject& object);
  void QueueDrawPoseChange(GameObject& object);
  uint64_t NextSeq() { return ++seq_; }
  void AdoptRoot(GameObject& object);
  void RemoveRoot(GameObject& object);

  // --- Building hierarchies before they wake (documents, copies) -----------
  // An object that belongs to the scene but is not yet in its hierarchy: it is
  // inactive and none of its components has woken.
  GameObject& CreateDetached(std::string name);
  void LinkDetached(GameObject& child, GameObject& parent);
  // A copy of original's hierarchy, detached; references remapped.
  GameObject* CloneDetached(const GameObject& original);
  // Puts a detached hierarchy at the root (or under parent) and wakes it.
  void Attach(GameObject& root, Transform* parent = nullptr);

 private:
  // Components that receive one kind of per-frame call, ordered by
  // (execution order, creation). Removal leaves a hole so that walking the
  // list while components disable each other is safe; holes are compacted
  // after the walk. Insertion during a walk lands after it.
  class CallList {
   public:
    void Insert(Component* c);
    void Remove(Component* c);
    template <class F>
    void Walk(F&& f);

   private:
    std::vector<Component*> items_;
    std::vector<Component*> pending_;
    size_t holes_ = 0;
    bool walking_ = false;
  };

  struct RoutineEntry {
    Component* owner;
    Routine::HandleType handle;
    uint64_t id;
  };

  void DestroyNow(GameObject& object);
  void DeleteSubtree(GameObject& object);
  void Resume(RoutineEntry& e);
  void Stop(RoutineEntry& e);
  void CompactRoutines();
  void CompactRoots();
  void CompactRootsIfSparse();
  void HandOverPoseBatch();
  // One address per system type, the key of systemCache_.
  template <class T>
  static const void* SystemKey() {
    static const char key = 0;
    return &key;
  }

  struct CachedSystem {
    const void* key;
    void* system;  // the T* GetSystem<T> found, nullptr when there is none
  };

  std::string name_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> roots_;
  size_t rootHoles_ = 0;
  bool walkingRoots_ = false;
  std::vector<Component*> startQueue_;
  std::vector<Component*> starting_;  // the round RunStarts is walking
  CallList update_, fixedUpdate_, lateUpdate_;
  std::vector<RoutineEntry> routines_;
  bool routinesDirty_ = false;
  uint64_t nextRoutineId_ = 1;
  std::vector<Handle<GameObject>> destroyQueue_;
  std::vector<Handle<GameObject>> poseChanges_;
  std::vector<GameObject*>* poseBatch_ = nullptr;  // the open PoseBatch's list
  std::vector<Handle<GameObject>> drawPoseChanges_;
  std::vector<std::unique_ptr<SceneSystem>> systems_;
  mutable std::vector<CachedSystem> systemCache_;
  bool cacheSystems_ = true;  // off while the systems are torn down
  uint64_t seq_ = 0;
};

template <class T>
T* Scene::FindObjectOfType() const {
  for (const auto& o : objects_)
    if (o->ActiveInHierarchy())
      if (T* t = o->GetComponent<T>()) return t;
  return nullptr;
}

template <class T>
void Scene::FindObjectsOfType(std::vector<T*>& out) const {
  for (const auto& o : objects_)
    if (o->ActiveInHierarchy()) o->GetComponents<T>(out);
}

template <class T>
T* Scene::GetSystem() const {
  const void* key = SystemKey<T>();
  for (const CachedSystem& c : systemCache_)
    if (c.key == key) return static_cast<T*>(c.system);
  T* found = nullptr;
  for (const auto& s : systems_)
    if ((found = dynamic_cast<T*>(s.get()))) break;
  if (cacheSystems_) systemCache_.push_back({key, found});
  return found;
}

template <class F>
void Scene::CallList::Walk(F&& f) {
  walking_ = true;
  for (size_t i = 0; i < items_.size(); ++i)
    if (Component* c = items_[i]) f(*c);
  walking_ = false;
  if (holes_ > 0) {
    std::erase(items_, nullptr);
    holes_ = 0;
  }
  for (Component* c : pending_) Insert(c);
  pending_.clear();
}

}  // namespace engine
