#include "engine/render/RenderWorld.h"

#include <algorithm>
#include <string_view>

#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Animator.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ProceduralMotion.h"

namespace engine::render {
namespace {

// Fills the gap with the last element, so the list's order is not kept. The search runs from the
// back, which finds recently added items first; an absent item changes nothing.
template <class T>
void SwapRemove(std::vector<T*>& list, T* item) {
  auto it = std::find(list.rbegin(), list.rend(), item);
  if (it == list.rend()) return;
  *it = list.back();
  list.pop_back();
}

glm::vec4 ToVec4(const Color& c) { return {c.r, c.g, c.b, c.a}; }

constexpr std::string_view kShadeProperty = "_SColor";

}  // namespace

namespace {
// The drawing systems alive, by scene. Renderers look theirs up on every
// enable and disable, thousands of times in a leaf layout; headless runs
// have none, and the lookup must cost them nothing.
struct DrawingSystems {
  std::vector<std::pair<const Scene*, RenderWorld*>> worlds;
};
// Resolved through the current EngineContext on each call, so a RenderWorld has to be created,
// looked up and destroyed under the same context.
std::vector<std::pair<const Scene*, RenderWorld*>>& Worlds() {
  return EngineContext::Current().Get<DrawingSystems>().worlds;
}
}  // namespace

RenderWorld::RenderWorld(Scene& scene, Sources sources, FrameRenderer* renderer)
    : SceneSystem(scene), sources_(std::move(sources)), renderer_(renderer) {
  Worlds().emplace_back(&scene, this);
}

RenderWorld::~RenderWorld() {
  std::erase_if(Worlds(), [this](const auto& w) { return w.second == this; });
}

RenderWorld* RenderWorld::Of(const Scene& scene) {
  for (const auto& [s, world] : Worlds())
    if (s == &scene) return world;
  return nullptr;
}

void RenderWorld::AfterLateUpdate() {
  Build();
  if (renderer_) renderer_->Draw(list_);
}

// Keeps the rule that drawSlot_ is the renderer's index in renderers_, which Unregister relies on.
void RenderWorld::Register(MeshRenderer& renderer) {
  if (InBatch(renderer)) return;
  renderer.drawSlot_ = static_cast<int>(renderers_.size());
  renderers_.push_back(&renderer);
}

void RenderWorld::Unregister(MeshRenderer& renderer) {
  // The slot makes this O(1): the pool switches thousands of leaves at once.
  auto slot = static_cast<size_t>(renderer.drawSlot_);
  renderer.drawSlot_ = -1;
  // A slot of -1 becomes the largest size_t and fails the bounds test, so a renderer that is not
  // listed is ignored. The pointer test keeps an outdated slot from removing some other renderer.
  if (slot >= renderers_.size() || renderers_[slot] != &renderer) return;
  // Taking A out of {A, B, C} gives {C, B}, and C's slot changes from 2 to 0.
  renderers_[slot] = renderers_.back();
  renderers_[slot]->drawSlot_ = static_cast<int>(slot);
  renderers_.pop_back();
}
void RenderWorld::Register(ParticleSystem& effect) { effects_.push_back(&effect); }
void RenderWorld::Unregister(ParticleSystem& effect) { SwapRemove(effects_, &effect); }

// An id alone is not enough: a batch with that id must still be held here.
bool RenderWorld::InBatch(const MeshRenderer& renderer) const {
  uint32_t id = renderer.StaticBatchId();
  if (id == 0) return false;
  return std::any_of(batches_.begin(), batches_.end(), [id](const auto& b) { return b->Id() == id; });
}

StaticBatch* RenderWorld::BatchOf(uint32_t id) const {
  if (id == 0) return nullptr;
  for (const auto& b : batches_)
    if (b->Id() == id) return b.get();
  return nullptr;
}

// Goes by memberOf_, which belongs with the stored group and slot, and not by StaticBatchId().
// Without a batch of that id, nothing is marked.
void RenderWorld::NoteChanged(MeshRenderer& renderer) {
  if (StaticBatch* batch = BatchOf(renderer.memberOf_)) batch->MarkChanged(renderer.memberGroup_, renderer.memberSlot_);
}

void RenderWorld::NoteBatchIdGiven(uint32_t id, uint32_t memberOf) {
  if (id == memberOf) return;
  if (StaticBatch* batch = BatchOf(id)) batch->MarkAllChanged();
}

// Batched renderers whose objects moved, were switched on or off, or moved
// with a parent since the last frame.
void RenderWorld::NotePoseChanges() {
  scene().TakeDrawPoseChanges(poseChanges_);
  for (auto& h : poseChanges_) {
    // The object may have been destroyed since its change was noted.
    GameObject* o = h.Get();
    if (!o) continue;
    poseRenderers_.clear();
    o->GetComponents(poseRenderers_);
    for (MeshRenderer* r : poseRenderers_)
      if (r->memberOf_ != 0) NoteChanged(*r);
  }
}

// The renderers must already carry id as their StaticBatchId, because the sweep below picks them
// by it.
void RenderWorld::AddBatch(uint32_t id, const std::vector<MeshRenderer*>& renderers) {
  batches_.push_back(std::make_unique<StaticBatch>(id, renderers));
  // Batched renderers leave the per-item list; a mark-and-sweep keeps this
  // linear when thousands join at once.
  std::erase_if(renderers_, [id](MeshRenderer* r) {
    if (r->StaticBatchId() != id) return false;
    r->drawSlot_ = -1;
    return true;
  });
  // Erasing shifted the survivors down. With old slots, Unregister would fail its pointer test and
  // leave a pointer in the list.
  for (size_t i = 0; i < renderers_.size(); ++i) renderers_[i]->drawSlot_ = static_cast<int>(i);
}

// The camera comes first because AddParticles turns its quads by the camera's rotation. The
// returned list is reused, so the next Build overwrites it.
const DrawList& RenderWorld::Build() {
  list_.Clear();
  if (sources_.camera) list_.hasCamera = sources_.camera(scene(), list_.camera);
  AddItems();
  list_.GroupItems();
  AddBatches();
  AddParticles();
  if (sources_.overlay) sources_.overlay(scene(), list_.overlay);
  return list_;
}

void RenderWorld::AddItems() {
  for (MeshRenderer* r : renderers_) {
    // A renderer marked for a batch after it was enabled is drawn by it.
    if (r->StaticBatchId() != 0 && InBatch(*r)) continue;
    auto* filter = r->GetComponent<MeshFilter>();
    if (!filter || !filter->mesh) continue;
    const Color color = r->EffectiveColor(r->DrawnColorProperty());
    // A material in two tones (the enemies) names its shade colour too.
    const Color* shadeColor = r->FindColor(kShadeProperty);
    // Written in place, as the overlay's vertices are.
    DrawItem& item = list_.items.emplace_back();
    item.mesh = filter->mesh.get();
    item.model = ModelOf(*r);
    item.color = ToVec4(color);
    item.shade = shadeColor ? ToVec4(*shadeColor) : glm::vec4(0);
    item.castShadows = r->castShadows;
  }
}

// Returns the plain world matrix unless an active animator sits above the renderer and some part
// on the way up to it has a weight above zero.
glm::mat4 RenderWorld::ModelOf(MeshRenderer& renderer) {
  const glm::mat4& world = renderer.transform().LocalToWorld();
  Transform* parent = renderer.transform().Parent();
  Animator* animator = parent ? parent->gameObject().GetComponentInParent<Animator>() : nullptr;
  if (!animator || !animator->IsActiveAndEnabled()) return world;
  // The parts between the renderer and its animator, the renderer's own
  // object first: each part's motion moves everything below it.
  const Transform& rigTransform = animator->transform();
  const glm::mat4& toRig = rigTransform.WorldToLocal();
  glm::mat4 offset(1);
  bool moved = false;
  for (Transform* t = &renderer.transform(); t && t != &rigTransform; t = t->Parent()) {
    auto* part = t->gameObject().GetComponent<ProceduralMotion>();
    if (!part || !part->Enabled()) continue;
    const float weight = WeightOf(*animator, part->ParameterId());
    if (weight <= 0) continue;
    // Column 3 is the part's world origin. It is taken from the pose without motion, which fits
    // because the motions of parents are applied afterwards.
    const glm::vec3 pivot(toRig * t->LocalToWorld()[3]);
    // Multiplying on the left applies this part's motion after those of the parts below it, so a
    // falling body carries its swinging leg along.
    offset = part->Offset(weight, Time::GameTime(), pivot) * offset;
    moved = true;
  }
  if (!moved) return world;
  // Right to left: world pose into rig space, the motions there, then back to the world.
  return rigTransform.LocalToWorld() * offset * (toRig * world);
}

float RenderWorld::WeightOf(Animator& animator, int parameter) {
  // By id, without resolving every entry's handle: a gone animator's id
  // never matches a live one's.
  const HandleId id = animator.Id();
  auto it = std::find_if(weights_.begin(), weights_.end(),
                         [&](const AnimatorWeight& w) { return w.parameter == parameter && w.animator.Id() == id; });
  if (it == weights_.end()) {
    std::erase_if(weights_, [](const AnimatorWeight& w) { return !w.animator; });
    weights_.push_back({Handle<Animator>(animator), parameter});
    it = weights_.end() - 1;
  }
  if (it->frame != Time::FrameCount()) {
    it->frame = Time::FrameCount();
    const bool on = parameter == 0 || animator.GetBool(parameter);
    it->weight = ProceduralMotion::Approach(it->weight, on, Time::DeltaTime());
  }
  return it->weight;
}

void RenderWorld::AddBatches() {
  // Must come before RefreshChanged, so that this frame's moves reach the batches before their
  // groups are listed.
  NotePoseChanges();
  // A batch whose refresh returns false is dropped here.
  std::erase_if(batches_, [](const std::unique_ptr<StaticBatch>& b) { return !b->RefreshChanged(); });
  // The list points at groups the batches own, so they are valid only while those batches live.
  for (auto& b : batches_)
    for (InstanceGroup& g : b->Groups()) list_.instanced.push_back(&g);
}

void RenderWorld::AddParticles() {
  glm::vec3 right = list_.camera.rotation * glm::vec3(1, 0, 0);
  glm::vec3 up = list_.camera.rotation * glm::vec3(0, 1, 0);
  static constexpr glm::vec2 kCorners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  for (ParticleSystem* effect : effects_) {
    for (const ParticleSystem::Particle& p : effect->Particles()) {
      float life = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
      // Particles shrink a little and fade out toward the end of their life.
      float size = effect->startSize * (1.0f - 0.5f * life);
      uint32_t color = PackRgba8(p.color.r, p.color.g, p.color.b, p.color.a * (1.0f - life * life));
      // Written in place, as the overlay's vertices are.
      const size_t first = list_.particles.size();
      list_.particles.resize(first + 4);
      for (size_t i = 0; i < 4; ++i) {
        ParticleVertex& v = list_.particles[first + i];
        v.position = p.position + (right * kCorners[i].x + up * kCorners[i].y) * size;
        v.corner = kCorners[i];
        v.color = color;
      }
    }
  }
}

}  // namespace engine::render
