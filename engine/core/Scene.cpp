#include "engine/core/Scene.h"

#include <algorithm>
#include <cassert>
#include <unordered_map>
#include <utility>

#include "engine/core/Fields.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
constexpr uint8_t kStartWork = kCallStart | kCallUpdate | kCallFixedUpdate | kCallLateUpdate;

bool Before(const Component* a, const Component* b, uint64_t seqA, uint64_t seqB) {
  int oa = a->Type().executionOrder, ob = b->Type().executionOrder;
  return oa != ob ? oa < ob : seqA < seqB;
}
}  // namespace

// ---------------------------------------------------------------- call lists

void Scene::CallList::Insert(Component* c) {
  if (walking_) {
    pending_.push_back(c);
    return;
  }
  // Components arrive mostly in creation order: appending is the common case.
  items_.push_back(c);
  for (size_t i = items_.size() - 1; i > 0; --i) {
    Component* prev = items_[i - 1];
    if (prev && !(items_[i]->Type().executionOrder < prev->Type().executionOrder)) break;
    std::swap(items_[i - 1], items_[i]);
  }
}

void Scene::CallList::Remove(Component* c) {
  auto p = std::find(pending_.begin(), pending_.end(), c);
  if (p != pending_.end()) {
    pending_.erase(p);
    return;
  }
  auto it = std::find(items_.begin(), items_.end(), c);
  if (it == items_.end()) return;
  if (walking_) {
    *it = nullptr;
    ++holes_;
  } else {
    items_.erase(it);
  }
}

// ---------------------------------------------------------------- objects

Scene::Scene(std::string name) : name_(std::move(name)) {}

Scene::~Scene() {
  // Components see OnDisable and OnDestroy as the scene goes, roots first.
  for (GameObject* root : std::vector<GameObject*>(roots_))
    if (root) DestroyNow(*root);
  for (auto& o : objects_)
    if (o && !o->transform().Parent()) DestroyNow(*o);
  for (auto& e : routines_)
    if (e.handle) e.handle.destroy();
  // A system's destructor may still ask for the others; it must not be
  // answered from the cache with one already gone.
  systemCache_.clear();
  cacheSystems_ = false;
  systems_.clear();
}

GameObject& Scene::CreateObject(std::string name, Transform* parent) {
  auto object = std::make_unique<GameObject>(*this, std::move(name));
  GameObject* o = object.get();
  o->sceneIndex_ = static_cast<int32_t>(objects_.size());
  objects_.push_back(std::move(object));
  if (parent) {
    o->transform_.parent_ = parent;
    parent->AddChild(&o->transform_);
    o->transform_.MarkWorldDirty();
  } else {
    AdoptRoot(*o);
  }
  o->RefreshActiveInHierarchy();
  return *o;
}

void Scene::AdoptRoot(GameObject& object) {
  if (object.rootIndex_ >= 0) return;
  object.rootIndex_ = static_cast<int32_t>(roots_.size());
  roots_.push_back(&object);
}

void Scene::RemoveRoot(GameObject& object) {
  if (object.rootIndex_ < 0) return;
  roots_[static_cast<size_t>(object.rootIndex_)] = nullptr;
  object.rootIndex_ = -1;
  ++rootHoles_;
  // A pose batch moves thousands of pool objects off the root (a layout):
  // compacting as they go would renumber the rest again and again, so the
  // batch compacts once as it closes.
  if (!walkingRoots_ && !poseBatch_) CompactRootsIfSparse();
}

void Scene::CompactRootsIfSparse() {
  if (rootHoles_ > 64 && rootHoles_ * 2 > roots_.size()) CompactRoots();
}

void Scene::CompactRoots() {
  std::erase(roots_, nullptr);
  for (size_t i = 0; i < roots_.size(); ++i) roots_[i]->rootIndex_ = static_cast<int32_t>(i);
  rootHoles_ = 0;
}

const std::vector<GameObject*>& Scene::RootsForIteration() {
  if (rootHoles_ > 0) CompactRoots();
  return roots_;
}

GameObject& Scene::CreateDetached(std::string name) {
  auto object = std::make_unique<GameObject>(*this, std::move(name));
  GameObject* o = object.get();
  o->sceneIndex_ = static_cast<int32_t>(objects_.size());
  objects_.push_back(std::move(object));
  return *o;
}

void Scene::LinkDetached(GameObject& child, GameObject& parent) {
  assert(!child.transform_.parent_ && child.rootIndex_ < 0 && "LinkDetached takes a detached object");
  child.transform_.parent_ = &parent.transform_;
  parent.transform_.AddChild(&child.transform_);
  child.transform_.MarkWorldDirty();
}

void Scene::Attach(GameObject& root, Transform* parent) {
  if (parent) {
    root.transform_.parent_ = parent;
    parent->AddChild(&root.transform_);
  } else {
    AdoptRoot(root);
  }
  root.transform_.MarkWorldDirty();
  root.RefreshActiveInHierarchy();
}

GameObject* Scene::CloneDetached(const GameObject& original) {
  // References need remapping only if some component of the hierarchy has
  // reference fields; leaves have none, and pools copy thousands of them.
  auto hasReferences = [](auto& self, const GameObject& o) -> bool {
    for (const auto& c : o.components_)
      if (c->type_->fields && c->type_->fields->HasReferences()) return true;
    for (const Transform* child : o.transform_.children_)
      if (child && self(self, child->gameObject())) return true;
    return false;
  };
  const bool needsRemap = hasReferences(hasReferences, original);

  // Pass 1: copy objects and components, still detached and inactive.
  CloneMap map;
  std::vector<GameObject*> made;
  auto copy = [&](auto& self, const GameObject& src, GameObject* dstParent) -> GameObject* {
    std::unique_ptr<GameObject> object(new (GameObject::Room{src.RoomForCopy()}) GameObject(*this, src.name_));
    GameObject* o = object.get();
    size_t roomUsed = sizeof(GameObject);
    o->sceneIndex_ = static_cast<int32_t>(objects_.size());
    objects_.push_back(std::move(object));
    o->tag_ = src.tag_;
    o->layer_ = src.layer_;
    o->static_ = src.static_;
    o->activeSelf_ = src.activeSelf_;
    o->transform_.localPosition_ = src.transform_.localPosition_;
    o->transform_.localRotation_ = src.transform_.localRotation_;
    o->transform_.localScale_ = src.transform_.localScale_;
    if (dstParent) {
      o->transform_.parent_ = &dstParent->transform_;
      dstParent->transform_.AddChild(&o->transform_);
    }
    if (needsRemap) map.Add(src.Id(), o);
    o->components_.reserve(src.components_.size());
    for (const auto& c : src.components_) {
      if (c->destroyed_) continue;
      assert(c->type_->clone && "component type is not copyable and cannot be instantiated");
      std::unique_ptr<Component> copyC = o->CopyIntoRoom(*c, roomUsed);
      copyC->gameObject_ = o;
      copyC->creationSeq_ = NextSeq();
      if (needsRemap) map.Add(c->Id(), copyC.get());
      o->PushComponent(std::move(copyC));
    }
    if (needsRemap) made.push_back(o);
    for (const Transform* child : src.transform_.children_)
      if (child) self(self, child->gameObject(), o);
    return o;
  };
  GameObject* root = copy(copy, original, nullptr);

  // Pass 2: references into the copied hierarchy now point at the copy.
  if (needsRemap)
    for (GameObject* o : made)
      for (auto& c : o->components_)
        if (c->type_->fields) c->type_->fields->Remap(*c, map);

  return root;
}

GameObject* Scene::Instantiate(const Template& prototype, Transform* parent) {
  return Instantiate(prototype.Root(), parent);
}

// Pass 3 of a copy: attach and wake, parents before children.
GameObject* Scene::Instantiate(const GameObject& original, Transform* parent) {
  GameObject* root = CloneDetached(original);
  Attach(*root, parent);
  return root;
}

void Scene::Destroy(GameObject& object) {
  if (object.destroyed_) return;
  destroyQueue_.emplace_back(&object);
}

void Scene::DestroyImmediate(GameObject& object) { DestroyNow(object); }

void Scene::FlushDestroys() {
  // Destroying may queue more destroys (OnDestroy of a component); loop.
  while (!destroyQueue_.empty()) {
    auto queue = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (auto& h : queue)
      if (GameObject* o = h.Get()) DestroyNow(*o);
  }
}

void Scene::DestroyNow(GameObject& object) {
  if (object.destroyed_) return;
  if (object.activeInHierarchy_) object.Deactivate();
  auto mark = [](auto& self, GameObject& o) -> void {
    o.destroyed_ = true;
    for (Transform* c : o.transform_.children_)
      if (c) self(self, c->gameObject());
  };
  mark(mark, object);
  auto notify = [this](auto& self, GameObject& o) -> void {
    for (auto& c : o.components_) {
      StopRoutinesOf(*c);
      if (c->awoken_ && !c->destroyed_) c->OnDestroy();
      c->destroyed_ = true;
    }
    for (Transform* child : o.transform_.children_)
      if (child) self(self, child->gameObject());
  };
  notify(notify, object);
  if (Transform* p = object.transform_.Parent()) {
    p->RemoveChild(&object.transform_);
    object.transform_.parent_ = nullptr;
  } else {
    RemoveRoot(object);
  }
  DeleteSubtree(object);
}

void Scene::DeleteSubtree(GameObject& object) {
  for (Transform* c : object.transform_.children_) {
    if (!c) continue;
    c->parent_ = nullptr;
    DeleteSubtree(c->gameObject());
  }
  object.transform_.children_.clear();
  object.transform_.childHoles_ = 0;
  // An object queued in an open pose batch leaves it: the batch holds plain
  // pointers.
  if (poseBatch_ && object.poseQueued_) std::erase(*poseBatch_, &object);
  // Only a component still waiting for its Start is in a start list; the
  // round being started may hold it too (an object destroyed at once from
  // another component's Start).
  for (auto& c : object.components_)
    if (c->startQueued_) {
      std::erase(startQueue_, c.get());
      std::replace(starting_.begin(), starting_.end(), c.get(), static_cast<Component*>(nullptr));
    }
  // Swap-remove from the owning list; the moved object keeps a valid index.
  size_t index = static_cast<size_t>(object.sceneIndex_);
  assert(index < objects_.size() && objects_[index].get() == &object);
  std::unique_ptr<GameObject> doomed = std::move(objects_[index]);
  if (index + 1 != objects_.size()) {
    objects_[index] = std::move(objects_.back());
    objects_[index]->sceneIndex_ = static_cast<int32_t>(index);
  }
  objects_.pop_back();
  doomed.reset();
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
  int index = ProjectSettings::TagIndex(tag);
  if (index < 0) return nullptr;
  auto find = [index](auto& self, GameObject& o) -> GameObject* {
    if (!o.activeInHierarchy_) return nullptr;
    if (o.tag_ == index) return &o;
    for (Transform* c : o.transform_.children_)
      if (c)
        if (GameObject* f = self(self, c->gameObject())) return f;
    return nullptr;
  };
  for (GameObject* root : roots_)
    if (root)
      if (GameObject* f = find(find, *root)) return f;
  return nullptr;
}

void Scene::AddSystem(std::unique_ptr<SceneSystem> system) {
  systems_.push_back(std::move(system));
  systemCache_.clear();  // a type that had none, or a base type, may now find this one
}

void Scene::QueuePoseChange(GameObject& object) {
  if (poseBatch_) {
    poseBatch_->push_back(&object);
  } else {
    poseChanges_.emplace_back(&object);
  }
}

Scene::PoseBatch::PoseBatch(Scene& scene) : scene_(scene) {
  if (scene.poseBatch_) return;
  scene.poseBatch_ = &objects_;
  opened_ = true;
}

Scene::PoseBatch::~PoseBatch() {
  if (!opened_) return;
  scene_.HandOverPoseBatch();
  scene_.poseBatch_ = nullptr;
  if (!scene_.walkingRoots_) scene_.CompactRootsIfSparse();
}

void Scene::HandOverPoseBatch() {
  if (!poseBatch_ || poseBatch_->empty()) return;
  // Closed while the systems read it, and its objects no longer queued: a
  // change the systems make goes to the scene's queue.
  std::vector<GameObject*>* objects = std::exchange(poseBatch_, nullptr);
  for (GameObject* o : *objects) o->poseQueued_ = false;
  for (const auto& system : systems_) system->TakePoseBatch(*objects);
  objects->clear();
  poseBatch_ = objects;
}

std::vector<Handle<GameObject>> Scene::TakePoseChanges() {
  // Copied rather than swapped out: the queue keeps its room for the next
  // step's write-back of every moving body.
  std::vector<Handle<GameObject>> out(poseChanges_.begin(), poseChanges_.end());
  poseChanges_.clear();
  for (auto& h : out)
    if (GameObject* o = h.Get()) o->poseQueued_ = false;
  return out;
}

void Scene::TakePoseChanges(std::vector<Handle<GameObject>>& out) {
  out.clear();
  out.swap(poseChanges_);
  for (auto& h : out)
    if (GameObject* o = h.Get()) o->poseQueued_ = false;
}

void Scene::QueueDrawPoseChange(GameObject& object) { drawPoseChanges_.emplace_back(&object); }

void Scene::TakeDrawPoseChanges(std::vector<Handle<GameObject>>& out) {
  out.clear();
  out.swap(drawPoseChanges_);
  for (auto& h : out)
    if (GameObject* o = h.Get()) o->drawPoseQueued_ = false;
}

// ---------------------------------------------------------------- lifecycle

void Scene::OnComponentEnabled(Component& c) {
  c.running_ = true;
  if (c.Type().wakes & kWakeOnEnable) {
    c.OnEnable();
    if (!c.running_) return;  // OnEnable disabled it again
  }
  const uint8_t calls = c.Type().calls;
  if (!c.started_ && !(calls & kStartWork)) {
    // Nothing to order or call (a leaf's renderer and collider): started at
    // once, so a layout of thousands of fresh leaves queues nothing.
    c.started_ = true;
    return;
  }
  if (!c.started_) {
    if (!c.startQueued_) {
      c.startQueued_ = true;
      startQueue_.push_back(&c);
    }
    return;  // per-frame calls begin once Start has run
  }
  if (calls & kCallUpdate) update_.Insert(&c);
  if (calls & kCallFixedUpdate) fixedUpdate_.Insert(&c);
  if (calls & kCallLateUpdate) lateUpdate_.Insert(&c);
}

void Scene::OnComponentDisabled(Component& c) {
  c.running_ = false;
  uint8_t calls = c.Type().calls;
  if (c.started_) {
    if (calls & kCallUpdate) update_.Remove(&c);
    if (calls & kCallFixedUpdate) fixedUpdate_.Remove(&c);
    if (calls & kCallLateUpdate) lateUpdate_.Remove(&c);
  }
  StopRoutinesOf(c);
  c.OnDisable();
}

void Scene::RunStarts() {
  // Components enabled during these Start calls join the next round, so the
  // loop runs until the queue is empty.
  while (!startQueue_.empty()) {
    std::vector<Component*>& batch = starting_;
    batch.clear();
    batch.swap(startQueue_);
    std::stable_sort(batch.begin(), batch.end(), [](const Component* a, const Component* b) {
      return Before(a, b, a->creationSeq_, b->creationSeq_);
    });
    for (size_t i = 0; i < batch.size(); ++i) {
      Component* c = batch[i];
      if (!c) continue;  // destroyed at once by an earlier Start of this round
      if (c->destroyed_ || !c->running_ || c->started_) {
        c->startQueued_ = false;
        continue;
      }
      c->started_ = true;
      if (c->Type().calls & kCallStart) c->Start();
      if (!batch[i]) continue;  // its Start destroyed its own object at once
      c->startQueued_ = false;
      if (!c->running_ || c->destroyed_) continue;
      uint8_t calls = c->Type().calls;
      if (calls & kCallUpdate) update_.Insert(c);
      if (calls & kCallFixedUpdate) fixedUpdate_.Insert(c);
      if (calls & kCallLateUpdate) lateUpdate_.Insert(c);
    }
  }
}

void Scene::RunFixedUpdate() {
  fixedUpdate_.Walk([](Component& c) { c.FixedUpdate(); });
}

void Scene::RunUpdate() {
  update_.Walk([](Component& c) { c.Update(); });
}

void Scene::RunLateUpdate() {
  lateUpdate_.Walk([](Component& c) { c.LateUpdate(); });
}

void Scene::BroadcastApplicationPause(bool paused) {
  std::vector<Component*> all;
  for (const auto& o : objects_)
    if (o->ActiveInHierarchy())
      for (const auto& c : o->components_)
        if (c->running_) all.push_back(c.get());
  for (Component* c : all) c->OnApplicationPause(paused);
}

// ---------------------------------------------------------------- routines

RoutineId Scene::StartRoutine(Component& owner, Routine routine) {
  assert(owner.IsActiveAndEnabled() && "StartRoutine needs an enabled component on an active object");
  Routine::HandleType h = routine.Release();
  if (!h) return {};
  uint64_t id = nextRoutineId_++;
  routines_.push_back({&owner, h, id});
  // Run at once up to the first wait.
  Resume(routines_.back());
  return {id};
}

void Scene::Resume(RoutineEntry& e) {
  Routine::HandleType h = e.handle;
  h.promise().wait = RoutineWait::None;
  h.promise().running = true;
  h.resume();
  h.promise().running = false;
  // The vector may have grown during resume: look the entry up again.
  if (h.promise().wait == RoutineWait::Done || h.promise().stopped) {
    for (auto& r : routines_)
      if (r.handle == h) {
        r.handle.destroy();
        r.handle = {};
        routinesDirty_ = true;
        break;
      }
  }
}

void Scene::StopRoutine(RoutineId id) {
  for (auto& r : routines_)
    if (r.id == id.value && r.handle) {
      Stop(r);
      return;
    }
}

void Scene::StopRoutinesOf(const Component& owner) {
  for (auto& r : routines_)
    if (r.owner == &owner && r.handle) Stop(r);
}

void Scene::Stop(RoutineEntry& e) {
  if (e.handle.promise().running) {
    e.handle.promise().stopped = true;  // freed by Resume once it suspends
    return;
  }
  e.handle.destroy();
  e.handle = {};
  routinesDirty_ = true;
}

void Scene::RunRoutines(RoutineWait phase) {
  int64_t frame = Time::FrameCount();
  double now = Time::GameTime();
  size_t count = routines_.size();
  for (size_t i = 0; i < count; ++i) {
    RoutineEntry& e = routines_[i];
    if (!e.handle) continue;
    auto& p = e.handle.promise();
    if (p.stopped) continue;
    bool ready = false;
    switch (phase) {
      case RoutineWait::NextFrame:
        // The frame phase also serves time and condition waits.
        if (p.suspendFrame >= frame) break;
        ready = p.wait == RoutineWait::NextFrame || (p.wait == RoutineWait::Seconds && now >= p.until) ||
                (p.wait == RoutineWait::Condition && p.condition && p.condition());
        break;
      case RoutineWait::EndOfFrame:
        ready = p.wait == RoutineWait::EndOfFrame;
        break;
      case RoutineWait::FixedStep:
        ready = p.wait == RoutineWait::FixedStep;
        break;
      default:
        break;
    }
    if (ready) Resume(routines_[i]);
  }
  CompactRoutines();
}

void Scene::CompactRoutines() {
  if (!routinesDirty_) return;
  std::erase_if(routines_, [](const RoutineEntry& e) { return !e.handle; });
  routinesDirty_ = false;
}

}  // namespace engine
