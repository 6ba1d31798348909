#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/tween/TweenManager.h"

// Counts every allocation made through operator new while counting is on.
// Replacing the global operators affects the whole test program; they only
// add a counter to malloc and free.
namespace {
std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};
}  // namespace

void* operator new(std::size_t size) {
  if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace engine::tween {
namespace {

struct Target {
  float speed = 10.0f;
  glm::vec3 position{0.0f};
  glm::vec3 scale{1.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// A busy frame of a level: hundreds of tweens of every kind, looping
// sequences with callbacks, kept tweens being restarted.
TEST(TweenAllocation, AFrameInTheSteadyStateAllocatesNothing) {
  TweenManager tweens;
  std::vector<Target> targets(300);
  std::vector<TweenHandle> kept;
  int ripples = 0;
  for (Target& t : targets) {
    kept.push_back(
        tweens.To<float>([&t] { return t.speed; }, [&t](const float& v) { t.speed = v; }, 0.0f, 0.7f)
            .SetAutoKill(false));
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
        .AppendCallback([&ripples] { ++ripples; })
        .SetLoops(-1);
  }
  tweens
      .Path([&](const glm::vec3& p) { targets[0].position = p; },
            {glm::vec3(0.0f), glm::vec3(1.0f, 4.0f, 0.0f), glm::vec3(2.0f, 0.0f, 3.0f)}, 5.0f, 10)
      .SetLoops(-1);

  for (int frame = 0; frame < 120; ++frame) tweens.Update(1.0f / 60.0f);  // warm up
  gAllocations = 0;
  gCounting = true;
  for (int frame = 0; frame < 120; ++frame) {
    tweens.Update(1.0f / 60.0f);
    if (frame % 50 == 0) {
      for (const TweenHandle& tween : kept) tween.ChangeEndValue(0.0f).Restart();
    }
  }
  gCounting = false;

  EXPECT_EQ(gAllocations.load(), 0);
  EXPECT_GT(ripples, 0);
}

}  // namespace
}  // namespace engine::tween
