#include <benchmark/benchmark.h>

#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/tween/TweenManager.h"

namespace {

using engine::tween::Ease;
using engine::tween::LoopType;
using engine::tween::TweenManager;

constexpr float kFrame = 1.0f / 60.0f;

struct Target {
  float speed = 10.0f;
  glm::vec3 position{0.0f};
  glm::vec3 scale{1.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// One frame with N endless float tweens.
void BM_TweenUpdateFloats(benchmark::State& state) {
  TweenManager tweens;
  std::vector<float> values(static_cast<std::size_t>(state.range(0)));
  for (float& v : values) {
    tweens.To<float>([&v] { return v; }, [&v](const float& x) { v = x; }, 1.0f, 1.0f)
        .SetLoops(-1, LoopType::Yoyo);
  }
  for (auto _ : state) tweens.Update(kFrame);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TweenUpdateFloats)->Arg(100)->Arg(500)->Arg(2000);

// One frame of a busy level: per target a move, a rotation and a looping
// punch-and-callback sequence (N targets, 4 tweens each).
void BM_TweenUpdateMixed(benchmark::State& state) {
  TweenManager tweens;
  std::vector<Target> targets(static_cast<std::size_t>(state.range(0)));
  int callbacks = 0;
  for (Target& t : targets) {
    tweens
        .To<glm::vec3>([&t] { return t.position; }, [&t](const glm::vec3& v) { t.position = v; },
                       glm::vec3(5.0f), 1.0f)
        .SetLoops(-1, LoopType::Yoyo);
    tweens
        .RotateTo([&t] { return t.rotation; }, [&t](const glm::quat& q) { t.rotation = q; },
                  glm::vec3(0.0f, 170.0f, 0.0f), 2.0f)
        .SetLoops(-1);
    tweens.CreateSequence()
        .Append(tweens.Punch([&t] { return t.scale; }, [&t](const glm::vec3& v) { t.scale = v; },
                             glm::vec3(0.3f), 0.5f, 2, 1.0f))
        .AppendInterval(0.3f)
        .AppendCallback([&callbacks] { ++callbacks; })
        .SetLoops(-1);
  }
  for (auto _ : state) tweens.Update(kFrame);
  benchmark::DoNotOptimize(callbacks);
  state.SetItemsProcessed(state.iterations() * state.range(0) * 4);
}
BENCHMARK(BM_TweenUpdateMixed)->Arg(100)->Arg(500);

// A leaf hand-over: 100 flights (path joined with a rotation) created and
// flown to their end, 0.5 s each.
void BM_TweenLeafFlights(benchmark::State& state) {
  TweenManager tweens;
  std::vector<Target> leaves(100);
  for (auto _ : state) {
    for (Target& leaf : leaves) {
      tweens.CreateSequence()
          .Append(tweens
                      .Path([&leaf](const glm::vec3& p) { leaf.position = p; },
                            {glm::vec3(0.0f), glm::vec3(3.0f, 5.0f, 1.0f), glm::vec3(6.0f, 0.0f, 2.0f)},
                            0.5f, 10)
                      .SetEase(Ease::Linear))
          .Join(tweens
                    .RotateTo([&leaf] { return leaf.rotation; },
                              [&leaf](const glm::quat& q) { leaf.rotation = q; }, glm::vec3(360.0f),
                              0.5f)
                    .SetEase(Ease::Linear));
    }
    for (int frame = 0; frame < 31; ++frame) tweens.Update(kFrame);
  }
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_TweenLeafFlights);

}  // namespace

// The benchmark program has no shared entry point yet: this one stands in,
// and as a weak symbol it gives way to a main defined anywhere else.
__attribute__((weak)) int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
