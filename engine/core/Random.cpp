/*
 * Single draws each make a temporary Stream bound to the current context's generator, so they and
 * held streams advance one shared sequence.
 */
#include "engine/core/Random.h"

#include <glm/geometric.hpp>

#include "engine/core/EngineContext.h"

namespace engine {

void RandomGenerator::Seed(uint64_t seed) {
  for (auto& word : s) {
    // Stepping before mixing gives even seed 0 scrambled words; an all-zero state would yield
    // zeros forever.
    seed += 0x9E3779B97F4A7C15ull;
    uint64_t z = seed;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    word = static_cast<uint32_t>(z ^ (z >> 31));
  }
}

namespace {
RandomGenerator& Gen() { return EngineContext::Current().Get<RandomGenerator>(); }
}  // namespace

void Random::InitState(uint64_t seed) { Gen().Seed(seed); }

float Random::Value() { return Stream().Value(); }

float Random::Range(float min, float max) { return Stream().Range(min, max); }

int Random::Range(int min, int maxExclusive) { return Stream().Range(min, maxExclusive); }

Random::Stream::Stream() : generator_(&Gen()) {}

glm::vec3 Random::InsideUnitSphere() {
  // Redraws points outside the sphere, about 48% of the cube, so a call uses three draws or a
  // larger multiple.
  for (;;) {
    glm::vec3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

}  // namespace engine
