#include "engine/core/Engine.h"

#include "engine/core/Assets.h"
#include "engine/core/EngineContext.h"
#include "engine/core/Time.h"

namespace engine {
namespace {
struct CurrentEngine {
  Engine* engine = nullptr;
};
Engine*& CurrentOf(EngineContext& context) { return context.Get<CurrentEngine>().engine; }
// Beyond this many steps in one frame the loop drops time rather than
// falling further behind.
constexpr int kMaxStepsPerFrame = 8;
}  // namespace

Engine::Engine() : context_(&EngineContext::Current()) { CurrentOf(*context_) = this; }

Engine::~Engine() {
  // The scenes' objects leave the handle table they joined, even when
  // another context is current now.
  EngineContext* before = &EngineContext::Current();
  EngineContext::SetCurrent(context_);
  loads_.clear();
  pending_.reset();
  scene_.reset();
  if (CurrentOf(*context_) == this) CurrentOf(*context_) = nullptr;
  EngineContext::SetCurrent(before);
}

Engine* Engine::Current() { return CurrentOf(EngineContext::Current()); }

void Engine::AddSystemFactory(SystemFactory factory) { factories_.push_back(std::move(factory)); }

std::unique_ptr<Scene> Engine::MakeScene(std::string name) {
  auto scene = std::make_unique<Scene>(std::move(name));
  for (auto& f : factories_) scene->AddSystem(f(*scene));
  return scene;
}

Scene& Engine::ResetScene(std::string name) {
  scene_.reset();
  scene_ = MakeScene(std::move(name));
  Time::MarkSceneLoaded();
  return *scene_;
}

bool Engine::LoadScene(std::string_view name) {
  auto scene = MakeScene(std::string(name));
  // The old scene stays active while the new one is built, as with a load
  // in the background.
  if (!Assets::Get().LoadScene(name, *scene)) return false;
  SwitchTo(std::move(scene));
  return true;
}

std::shared_ptr<SceneLoadOperation> Engine::LoadSceneAsync(std::string_view name) {
  auto load = std::make_shared<SceneLoadOperation>(std::string(name));
  loads_.push_back(load);
  return load;
}

void Engine::AdvanceLoads() {
  // Waking a loaded scene may start further loads: walk a copy. A load that
  // finishes drops out; its holders keep what it reports.
  auto loads = loads_;
  for (const auto& load : loads)
    if (load->Advance(*this)) std::erase(loads_, load);
}

void Engine::SwitchTo(std::unique_ptr<Scene> scene) {
  pending_ = std::move(scene);
  if (!inFrame_) ApplyPendingSwitch();
}

void Engine::ApplyPendingSwitch() {
  if (!pending_) return;
  scene_.reset();
  scene_ = std::move(pending_);
  Time::MarkSceneLoaded();
}

void Engine::Tick(float unscaledDelta) {
  if (!scene_) {
    // Nothing to run yet; a background load may still bring the first scene.
    AdvanceLoads();
    return;
  }
  inFrame_ = true;
  Scene& s = *scene_;
  Time::BeginFrame(unscaledDelta);
  for (auto& sys : s.Systems()) sys->BeginFrame();

  const double step = Time::FixedDeltaTime();
  accumulator_ += Time::DeltaTime();
  int steps = 0;
  // A little slack so that float rounding of 1/60 frames does not skip a step.
  while (accumulator_ + 1e-7 >= step) {
    if (steps++ == kMaxStepsPerFrame) {
      accumulator_ = 0;
      break;
    }
    accumulator_ -= step;
    Time::BeginFixedStep();
    s.RunFixedUpdate();
    for (auto& sys : s.Systems()) sys->FixedStep();
    s.RunRoutines(RoutineWait::FixedStep);
    Time::EndFixedStep();
  }

  s.RunStarts();
  s.RunUpdate();
  s.RunRoutines(RoutineWait::NextFrame);
  for (auto& sys : s.Systems()) sys->AfterUpdate();
  s.RunLateUpdate();
  for (auto& sys : s.Systems()) sys->AfterLateUpdate();
  s.RunRoutines(RoutineWait::EndOfFrame);
  s.FlushDestroys();
  AdvanceLoads();
  for (auto& sys : s.Systems()) sys->EndFrame();
  Time::EndFrame();
  inFrame_ = false;
  ApplyPendingSwitch();
}

void Engine::SetApplicationPaused(bool paused) {
  if (scene_) scene_->BroadcastApplicationPause(paused);
}

}  // namespace engine
