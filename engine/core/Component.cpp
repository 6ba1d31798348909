#include "engine/core/Component.h"

#include <cxxabi.h>

#include <atomic>
#include <cstdlib>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

// A copy carries the configured state (fields, enabled flag) but none of the
// runtime state: it is a new component that has not woken or started.
Component::Component(const Component& other) : Object(other), type_(other.type_), enabled_(other.enabled_) {}

Component::~Component() = default;

Transform& Component::transform() const { return gameObject_->transform(); }
Scene& Component::scene() const { return gameObject_->GetScene(); }

bool Component::IsActiveAndEnabled() const { return enabled_ && gameObject_ && gameObject_->ActiveInHierarchy(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (!gameObject_ || !gameObject_->ActiveInHierarchy() || destroyed_) return;
  if (enabled) {
    scene().OnComponentEnabled(*this);
  } else {
    scene().OnComponentDisabled(*this);
  }
}

RoutineId Component::StartRoutine(Routine routine) { return scene().StartRoutine(*this, std::move(routine)); }
void Component::StopRoutine(RoutineId id) { scene().StopRoutine(id); }
void Component::StopAllRoutines() { scene().StopRoutinesOf(*this); }

uint32_t component_detail::NextTypeIndex() {
  // Types may first be asked for on the scene loader's thread.
  static std::atomic<uint32_t> next{0};
  return next.fetch_add(1, std::memory_order_relaxed);
}

std::string component_detail::TypeNameOf(const std::type_info& info) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(info.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : info.name();
  std::free(demangled);
  // Documents name types without their namespace.
  size_t colon = name.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

}  // namespace engine
