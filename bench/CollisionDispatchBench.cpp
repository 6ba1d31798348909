// Hearing collisions: balls lying on a ground, every ball and the ground
// listening to each step's stays, so one physics step dispatches two
// collision callbacks per ball.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "bench/AllocationCount.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

// Every allocation of this thread is counted, so the benchmark can say what
// one step allocates; the rest of the binary pays one increment per new.
namespace {
thread_local int64_t allocations = 0;
}  // namespace

int64_t bench::AllocationsOnThisThread() { return allocations; }

void* operator new(size_t size) {
  ++allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// GCC takes these frees for frees of memory from new; here new is malloc.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t /*size*/) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

using namespace engine;

class StayListener : public Component {
 public:
  int64_t heard = 0;
  void OnCollisionStay(const Collision& c) override {
    heard += static_cast<int64_t>(c.contacts.size());
    benchmark::DoNotOptimize(c.contacts[0].normal);
  }
};

void BM_DispatchCollisionStays(benchmark::State& state) {
  const int balls = static_cast<int>(state.range(0));
  Time::ResetForNewRun();
  Engine engine;
  InstallPhysics(engine);
  Scene& scene = engine.ResetScene("stays");
  GameObject& ground = scene.CreateObject("Ground");
  auto* floor = ground.AddComponent<BoxCollider>();
  floor->size = {200, 1, 200};
  floor->Refresh();  // the body was made at the default size
  std::vector<StayListener*> listeners{ground.AddComponent<StayListener>()};
  for (int i = 0; i < balls; ++i) {
    GameObject& b = scene.CreateObject("Ball");
    b.transform().SetPosition({(i % 40) * 2.0f - 40.0f, 1.0f, (i / 40) * 2.0f - 40.0f});
    b.AddComponent<SphereCollider>();
    b.AddComponent<Rigidbody>();
    listeners.push_back(b.AddComponent<StayListener>());
  }
  for (int i = 0; i < 60; ++i) engine.Tick(0.02f);  // settled
  PhysicsSystem& physics = *scene.GetSystem<PhysicsSystem>();
  for (StayListener* l : listeners) l->heard = 0;
  const int64_t allocationsBefore = allocations;
  for (auto _ : state) physics.FixedStep();
  const double steps = static_cast<double>(state.iterations());
  state.counters["allocations"] = benchmark::Counter(static_cast<double>(allocations - allocationsBefore) / steps);
  int64_t heard = 0;
  for (const StayListener* l : listeners) heard += l->heard;
  state.counters["balls"] = balls;
  // Contact points heard per step, both sides counted: shows the stays do
  // reach the listeners (resting bodies keep reporting them).
  state.counters["points"] = benchmark::Counter(static_cast<double>(heard) / steps);
}
BENCHMARK(BM_DispatchCollisionStays)->Arg(400)->Unit(benchmark::kMicrosecond);

}  // namespace
