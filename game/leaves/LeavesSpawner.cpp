#include "game/leaves/LeavesSpawner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"
#include "game/leaves/ObjectPooler.h"
#include "game/leaves/SpawnAreaBoundaries.h"

namespace game {
namespace {

constexpr float kLeafHeight = 1.38f;

struct ColorKey {
  uint32_t bits[4];
  bool operator==(const ColorKey&) const = default;
};

struct ColorKeyHash {
  size_t operator()(const ColorKey& k) const {
    size_t h = 1469598103934665603ull;
    for (uint32_t b : k.bits) h = (h ^ b) * 1099511628211ull;
    return h;
  }
};

ColorKey KeyOf(const engine::Color& c) {
  ColorKey k;
  std::memcpy(&k.bits[0], &c.r, 4);
  std::memcpy(&k.bits[1], &c.g, 4);
  std::memcpy(&k.bits[2], &c.b, 4);
  std::memcpy(&k.bits[3], &c.a, 4);
  return k;
}

int Channel(float v) {
  double scaled = engine::math::RoundHalfEven(static_cast<double>(v) * 255.0);
  return static_cast<int>(std::clamp(scaled, 0.0, 255.0));
}

std::string ColorName(const engine::Color& c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", Channel(c.r), Channel(c.g), Channel(c.b));
  return buf;
}

}  // namespace

void LeavesSpawner::Reflect(engine::FieldBuilder<LeavesSpawner>& f) {
  f.Field("amount", &LeavesSpawner::amount)
      .Field("leafPrefabs", &LeavesSpawner::leafPrefabs)
      .Field("leafTagToSpawn", &LeavesSpawner::leafTagToSpawn)
      .Field("distanceBetweenLeaves", &LeavesSpawner::distanceBetweenLeaves)
      .Field("chanceToNotSpawnLeaf", &LeavesSpawner::chanceToNotSpawnLeaf)
      .Field("image", &LeavesSpawner::image);
}

void LeavesSpawner::SpawnColoredNew(std::deque<engine::Handle<engine::GameObject>>& gameObjects) { Layout(&gameObjects); }

void LeavesSpawner::SpawnColored() { Layout(nullptr); }

void LeavesSpawner::Layout(std::deque<engine::Handle<engine::GameObject>>* queue) {
  spawnAreaBoundaries = GetComponent<SpawnAreaBoundaries>();
  SpawnAreaBoundaries* area = spawnAreaBoundaries.Get();
  if (!area || !image || image->Width() == 0 || distanceBetweenLeaves <= 0) {
    // Without an area, a picture or a spacing the grid cannot be walked.
    engine::Log::Warning("LeavesSpawner on '" + gameObject().Name() + "' needs an area, an image and a spacing > 0");
    return;
  }
  const std::vector<engine::Color>& pixels = image->Pixels();
  const int w = image->Width(), h = image->Height();
  glm::vec3 bl = area->GetBottomLeftCorner(), tr = area->GetTopRightCorner();
  const float left = bl.x, bottom = bl.z, right = tr.x, top = tr.z;

  double start = engine::Time::RealTimeSinceStartup();
  std::unordered_map<ColorKey, std::string, ColorKeyHash> names;
  std::unordered_map<ColorKey, std::shared_ptr<engine::render::MaterialPropertyBlock>, ColorKeyHash> blocks;
  int leafLayer = engine::ProjectSettings::NameToLayer("Leaf");
  engine::Transform& self = transform();

  float x = left, z = bottom;
  for (int i = 0; i < amount; ++i) {
    int r = engine::Random::Range(1, chanceToNotSpawnLeaf);
    if (r != 1) {
      // A spot on the right or top edge maps one past the last pixel; it
      // takes the edge pixel instead.
      int c = std::min(static_cast<int>((x - left) * static_cast<float>(w) / (right - left)), w - 1);
      int q = std::min(static_cast<int>((z - bottom) * static_cast<float>(h) / (top - bottom)), h - 1);
      const engine::Color& colour = pixels[static_cast<size_t>(std::max(c, 0) + w * std::max(q, 0))];

      engine::GameObject* leaf = nullptr;
      while (queue && !queue->empty() && !leaf) {
        leaf = queue->front().Get();
        queue->pop_front();
      }
      if (!leaf) leaf = ObjectPooler::SharedInstance->GetPooledObject(leafTagToSpawn);
      if (leaf) {
        leaf->SetActive(true);
        float a = engine::Random::Range(-20.0f, 20.0f);
        int b = engine::Random::Range(0, 360);
        float d = engine::Random::Range(-20.0f, 20.0f);
        leaf->transform().SetPositionAndRotation({x, kLeafHeight, z},
                                                 engine::math::EulerDegrees(a, static_cast<float>(b), d));
        leaf->transform().SetParent(&self, true);
        if (leafLayer >= 0) leaf->SetLayer(leafLayer);
        leaf->SetStatic(true);

        ColorKey key = KeyOf(colour);
        auto name = names.find(key);
        if (name == names.end()) name = names.emplace(key, ColorName(colour)).first;
        leaf->SetName(name->second);

        auto block = blocks.find(key);
        if (block == blocks.end()) {
          auto made = std::make_shared<engine::render::MaterialPropertyBlock>();
          made->SetColor("_BaseColor", colour);
          block = blocks.emplace(key, std::move(made)).first;
        }
        if (auto* renderer = leaf->GetComponent<engine::render::MeshRenderer>()) renderer->SetPropertyBlock(block->second);
      }
    }
    x += distanceBetweenLeaves;
    if (x > right) {
      x = left;
      z += distanceBetweenLeaves;
      if (z > top) break;
    }
  }
  auto elapsed = static_cast<float>(engine::Time::RealTimeSinceStartup() - start);
  engine::Log::Info("timeResult=" + engine::math::FormatFloat(elapsed));
}

float LeavesSpawner::RandomGaussian(float minValue, float maxValue) {
  float a1, s;
  do {
    a1 = 2.0f * engine::Random::Value() - 1.0f;
    float a2 = 2.0f * engine::Random::Value() - 1.0f;
    s = a1 * a1 + a2 * a2;
  } while (s >= 1.0f || s == 0.0f);
  float f = std::sqrt(-2.0f * std::log(s) / s);
  float mean = (minValue + maxValue) * 0.5f;
  float sigma = (maxValue - mean) / 3.0f;
  return std::clamp(mean + sigma * a1 * f, minValue, maxValue);
}

void LeavesSpawner::Spawn() {
  spawnAreaBoundaries = GetComponent<SpawnAreaBoundaries>();
  SpawnAreaBoundaries* area = spawnAreaBoundaries.Get();
  if (!area || leafPrefabs.empty()) return;
  glm::vec3 bl = area->GetBottomLeftCorner(), tr = area->GetTopRightCorner();
  for (int i = 0; i < amount; ++i) {
    float x = RandomGaussian(bl.x, tr.x);
    float z = RandomGaussian(bl.z, tr.z);
    const auto& prefab = leafPrefabs[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(leafPrefabs.size())))];
    if (!prefab) continue;
    engine::GameObject* copy = scene().Instantiate(*prefab);
    copy->transform().SetPositionAndRotation({x, transform().Position().y, z}, engine::math::EulerDegrees(90, 0, 0));
    copy->transform().SetParent(&transform(), true);
  }
}

void LeavesSpawner::Clear() {
  std::vector<engine::render::MeshRenderer*> renderers;
  gameObject().GetComponentsInChildren(renderers);
  std::vector<engine::Handle<engine::GameObject>> leaves;
  for (auto* r : renderers)
    if (r->gameObject().CompareTag("Leaf")) leaves.emplace_back(r->gameObject());
  for (auto& h : leaves)
    if (engine::GameObject* o = h.Get()) scene().DestroyImmediate(*o);
}

}  // namespace game
