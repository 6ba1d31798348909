#include "game/leaves/LeavesSpawner.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <span>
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

// The area's picture stretched over its ground: the pixel under a spot.
class AreaPicture {
 public:
  AreaPicture(const engine::Image& image, SpawnAreaBoundaries& area)
      : pixels_(image.Pixels()), w_(image.Width()), h_(image.Height()) {
    glm::vec3 bl = area.GetBottomLeftCorner(), tr = area.GetTopRightCorner();
    left = bl.x, bottom = bl.z, right = tr.x, top = tr.z;
  }

  // The index of the pixel under a spot, row by row from the bottom left;
  // the first pixel of the row under a line of the grid is worked out once
  // for the line.
  // A spot on the right or top edge maps one past the last pixel; it takes
  // the edge pixel instead.
  size_t RowStartAt(float z) const {
    int q = std::min(static_cast<int>((z - bottom) * static_cast<float>(h_) / (top - bottom)), h_ - 1);
    return static_cast<size_t>(w_ * std::max(q, 0));
  }
  size_t PixelAt(float x, size_t rowStart) const {
    int c = std::min(static_cast<int>((x - left) * static_cast<float>(w_) / (right - left)), w_ - 1);
    return static_cast<size_t>(std::max(c, 0)) + rowStart;
  }
  const engine::Color& Colour(size_t pixel) const { return pixels_[pixel]; }
  size_t PixelCount() const { return pixels_.size(); }

  float left = 0, bottom = 0, right = 0, top = 0;

 private:
  const std::vector<engine::Color>& pixels_;
  int w_, h_;
};

// The grid walk over the area, row by row from the bottom-left corner; false
// once it has passed the top edge.
bool NextSpot(const AreaPicture& picture, float spacing, float& x, float& z) {
  x += spacing;
  if (!(x > picture.right)) return true;
  x = picture.left;
  z += spacing;
  return !(z > picture.top);
}

// About how many spots the grid walk visits (at most one more a row and
// column when the spacing divides the area).
size_t SpotCount(const AreaPicture& picture, float spacing) {
  const double columns = std::floor((picture.right - picture.left) / spacing) + 2;
  const double rows = std::floor((picture.top - picture.bottom) / spacing) + 2;
  return static_cast<size_t>(std::clamp(columns * rows, 0.0, 1e7));
}

}  // namespace

// One name and one property block per colour, shared by every leaf of that
// colour the spawner lays; each pixel remembers its colour's pair, so a leaf
// costs one lookup in a flat table. The image does not change, so the table
// is made on the first layout and serves every reset after it.
class LeafPalette {
 public:
  struct Paint {
    std::string name;
    std::shared_ptr<engine::render::MaterialPropertyBlock> block;
  };

  explicit LeafPalette(std::shared_ptr<const engine::Image> image)
      : image_(std::move(image)), byPixel_(image_->Pixels().size(), nullptr) {}

  bool Paints(const engine::Image& image) const { return image_.get() == &image; }

  const Paint& Of(size_t pixel) {
    const Paint*& known = byPixel_[pixel];
    if (!known) known = &OfColour(image_->Pixels()[pixel]);
    return *known;
  }

 private:
  const Paint& OfColour(const engine::Color& colour) {
    ColorKey key = KeyOf(colour);
    auto paint = paints_.find(key);
    if (paint == paints_.end()) {
      auto block = std::make_shared<engine::render::MaterialPropertyBlock>();
      block->SetColor("_BaseColor", colour);
      paint = paints_.emplace(key, Paint{ColorName(colour), std::move(block)}).first;
    }
    return paint->second;
  }

  std::shared_ptr<const engine::Image> image_;
  std::vector<const Paint*> byPixel_;
  std::unordered_map<ColorKey, Paint, ColorKeyHash> paints_;  // nodes stay put as it grows
};

namespace {

using Palette = LeafPalette;

// The front of a shared queue while it has live leaves, else the pool.
class QueueThenPool {
 public:
  QueueThenPool(std::deque<engine::Handle<engine::GameObject>>* queue, const std::string& tag)
      : queue_(queue), tag_(tag) {}

  engine::GameObject* Take() {
    engine::GameObject* leaf = nullptr;
    while (queue_ && !queue_->empty() && !leaf) {
      leaf = queue_->front().Get();
      queue_->pop_front();
    }
    return leaf ? leaf : ObjectPooler::SharedInstance->GetPooledObject(tag_);
  }

 private:
  std::deque<engine::Handle<engine::GameObject>>* queue_;
  const std::string& tag_;
};

// The same over a level's queue.
class LevelQueueThenPool {
 public:
  LevelQueueThenPool(LeafQueue& queue, const std::string& tag) : queue_(queue), tag_(tag) {}

  engine::GameObject* Take() {
    while (queue_.next < queue_.end)
      if (engine::GameObject* leaf = queue_.leaves[queue_.next++].Get()) return leaf;
    return ObjectPooler::SharedInstance->GetPooledObject(tag_);
  }

 private:
  LeafQueue& queue_;
  const std::string& tag_;
};

// A spot the dice kept, the leaf taken for it and the leaf's draws.
struct KeptSpot {
  engine::GameObject* leaf;
  glm::vec3 position;
  float tiltX;
  int turn;
  float tiltZ;
  size_t pixel;
};

// A leaf laid again on a pixel of the colour it had keeps its block: the
// palette outlives the layout, so the block is the same one.
void Wear(engine::render::MeshRenderer& renderer, const Palette::Paint& paint) {
  if (renderer.PropertyBlock() != paint.block) renderer.SetPropertyBlock(paint.block);
}

// The leaf's renderers join renderers; the first of them, the one
// GetComponent finds, takes the paint.
void PaintLeaf(engine::GameObject& leaf, const Palette::Paint& paint,
               std::vector<engine::render::MeshRenderer*>& renderers) {
  leaf.SetName(paint.name);
  const size_t first = renderers.size();
  leaf.GetComponents(renderers);
  if (renderers.size() > first) Wear(*renderers[first], paint);
}

void PaintLeaf(engine::GameObject& leaf, const Palette::Paint& paint) {
  leaf.SetName(paint.name);
  if (auto* renderer = leaf.GetComponent<engine::render::MeshRenderer>()) Wear(*renderer, paint);
}

// What a layout laid: every leaf, for the reset that asks which children it
// did not lay; and for the static batch that follows it their renderers,
// noted only while flat holds.
struct LaidLeaves {
  std::vector<engine::Transform*>& leaves;
  std::vector<engine::render::MeshRenderer*>& renderers;
  std::vector<uint32_t>& places;  // each leaf's among the area's children
  bool& flat;
  bool& oneRendererEach;
};

// Leaves are laid out this many at a time, and handed to the physics world
// after each full row.
constexpr size_t kRow = 64;

// Turns the row's leaves and puts them in place under the area, then puts
// them on the leaf layer, makes them static and paints them. Their renderers
// are noted while the leaves are still in the cache, so that the batch after
// the layout need not walk the area again.
void LayRow(std::span<const KeptSpot> row, const engine::Transform::ChildPlacer& placer, int leafLayer,
            Palette& palette, const LaidLeaves& laid) {
  std::array<float, kRow> tiltX, tiltZ;
  std::array<int, kRow> turn;
  for (size_t i = 0; i < row.size(); ++i) tiltX[i] = row[i].tiltX, turn[i] = row[i].turn, tiltZ[i] = row[i].tiltZ;
  std::array<glm::quat, kRow> rotations;
  engine::math::EulerDegreesRow({tiltX.data(), row.size()}, {turn.data(), row.size()}, {tiltZ.data(), row.size()},
                                rotations.data());
  std::array<engine::Transform::ChildPlacer::Placement, kRow> placements;
  for (size_t i = 0; i < row.size(); ++i) {
    // Field by field: built whole, the placement went through a copy on the
    // stack that stalled on its own part-written halves.
    engine::Transform::ChildPlacer::Placement& p = placements[i];
    p.object = &row[i].leaf->transform();
    p.position = row[i].position;
    p.rotation = rotations[i];
  }
  placer.PlaceAll({placements.data(), row.size()});
  for (const KeptSpot& k : row) {
    if (leafLayer >= 0) k.leaf->SetLayer(leafLayer);
    k.leaf->SetStatic(true);
    laid.leaves.push_back(&k.leaf->transform());
    if (!laid.flat) {
      PaintLeaf(*k.leaf, palette.Of(k.pixel));
      continue;
    }
    const size_t before = laid.renderers.size();
    PaintLeaf(*k.leaf, palette.Of(k.pixel), laid.renderers);
    laid.oneRendererEach = laid.oneRendererEach && laid.renderers.size() == before + 1;
    // Read now, while the leaf is in the cache: the area loses no child
    // before its batch is made, so the place holds until then.
    laid.places.push_back(static_cast<uint32_t>(k.leaf->transform().SiblingIndex()));
    laid.flat = k.leaf->ActiveInHierarchy() && k.leaf->transform().ChildCount() == 0;
  }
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

void LeavesSpawner::SpawnColoredNew(std::deque<engine::Handle<engine::GameObject>>& gameObjects) {
  QueueThenPool leaves(&gameObjects, leafTagToSpawn);
  Layout(leaves);
}

void LeavesSpawner::SpawnColoredNew(LeafQueue& gameObjects) {
  LevelQueueThenPool leaves(gameObjects, leafTagToSpawn);
  Layout(leaves);
}

void LeavesSpawner::SpawnColored() {
  QueueThenPool leaves(nullptr, leafTagToSpawn);
  Layout(leaves);
}

// Walks the grid over the area; each spot that the dice keep gets a leaf,
// coloured from the picture under it.
template <class Source>
void LeavesSpawner::Layout(Source& leaves) {
  laidLeaves_.clear();
  laidRenderers_.clear();
  laidFlat_ = false;
  spawnAreaBoundaries = GetComponent<SpawnAreaBoundaries>();
  SpawnAreaBoundaries* area = spawnAreaBoundaries.Get();
  if (!area || !image || image->Width() == 0 || image->Height() == 0 || distanceBetweenLeaves <= 0) {
    // Without an area, a picture or a spacing the grid cannot be walked.
    engine::Log::Warning("LeavesSpawner on '" + gameObject().Name() + "' needs an area, an image and a spacing > 0");
    return;
  }
  const double start = engine::Time::RealTimeSinceStartup();
  const AreaPicture picture(*image, *area);
  if (!palette_ || !palette_->Paints(*image)) palette_ = std::make_shared<LeafPalette>(image);
  Palette& palette = *palette_;
  const int leafLayer = engine::ProjectSettings::NameToLayer("Leaf");
  // The leaves go down a row at a time. Each is taken, switched on and
  // given its draws in grid order, as if laid one by one; then the row's turns
  // and poses are worked out together (the placer does four at once), and the
  // row is handed to the physics world while it is still in the cache
  // (joining the level's batch when one is open).
  engine::Scene::PoseBatch batch(scene());
  std::array<KeptSpot, kRow> row;
  engine::Random::Stream dice;
  const engine::Transform::ChildPlacer placer(transform());
  float x = picture.left, z = picture.bottom;
  laidFlat_ = true;
  laidOneRendererEach_ = true;
  // Room for a leaf on every spot, so that the notes are not copied as they grow.
  const size_t spots = std::min(static_cast<size_t>(std::max(amount, 0)), SpotCount(picture, distanceBetweenLeaves));
  laidLeaves_.reserve(spots);
  laidRenderers_.reserve(spots);
  laidPlaces_.clear();
  laidPlaces_.reserve(spots);
  const LaidLeaves laid{laidLeaves_, laidRenderers_, laidPlaces_, laidFlat_, laidOneRendererEach_};
  int spot = 0;
  bool walking = amount > 0;
  float lineZ = z;
  size_t lineStart = picture.RowStartAt(z);
  while (walking) {
    size_t kept = 0;
    while (walking && kept < kRow) {
      if (dice.Range(1, chanceToNotSpawnLeaf) != 1) {
        if (z != lineZ) lineZ = z, lineStart = picture.RowStartAt(z);
        const size_t pixel = picture.PixelAt(x, lineStart);
        if (engine::GameObject* leaf = leaves.Take()) {
          leaf->SetActive(true);
          KeptSpot& k = row[kept++];
          k.leaf = leaf;
          k.position = {x, kLeafHeight, z};
          k.pixel = pixel;
          k.tiltX = dice.Range(-20.0f, 20.0f);
          k.turn = dice.Range(0, 360);
          k.tiltZ = dice.Range(-20.0f, 20.0f);
        }
      }
      walking = ++spot < amount && NextSpot(picture, distanceBetweenLeaves, x, z);
    }
    LayRow({row.data(), kept}, placer, leafLayer, palette, laid);
    if (kept == kRow) batch.HandOver();
  }
  auto elapsed = static_cast<float>(engine::Time::RealTimeSinceStartup() - start);
  engine::Log::Info("timeResult=" + engine::math::FormatFloat(elapsed));
}

bool LeavesSpawner::TakeLaidRenderers(std::vector<engine::render::MeshRenderer*>& out) {
  bool known = laidFlat_ && gameObject().ActiveInHierarchy();
  laidFlat_ = false;
  if (known) {
    // A walk finds the area's own renderers first, then each child's.
    out.clear();
    gameObject().GetComponents(out);
    if (std::ranges::equal(transform().Children(), laidLeaves_))
      out.insert(out.end(), laidRenderers_.begin(), laidRenderers_.end());
    else
      known = laidOneRendererEach_ && AppendInChildOrder(out);
  }
  // The renderers serve this one batch: kept, every area would hold them for
  // the rest of the level. The leaves are kept for NotLaidChildren.
  std::vector<engine::render::MeshRenderer*>().swap(laidRenderers_);
  std::vector<uint32_t>().swap(laidPlaces_);
  return known;
}

// A reset takes the leaves in the queue's order, which is not the order of
// the area's children once leaves have moved between areas (a leaf laid
// again where it lay keeps its place, one from elsewhere joins at the end);
// and a reset that lays fewer leaves than before leaves children it did not
// lay, which are walked on their own.
bool LeavesSpawner::AppendInChildOrder(std::vector<engine::render::MeshRenderer*>& out) const {
  const std::vector<engine::Transform*>& children = transform().Children();
  std::vector<engine::render::MeshRenderer*> laidAt(children.size(), nullptr);
  for (size_t k = 0; k < laidLeaves_.size(); ++k) {
    const uint32_t place = laidPlaces_[k];
    if (place >= children.size() || children[place] != laidLeaves_[k] || laidAt[place]) return false;
    laidAt[place] = laidRenderers_[k];
  }
  for (size_t i = 0; i < children.size(); ++i)
    if (laidAt[i])
      out.push_back(laidAt[i]);
    else
      children[i]->gameObject().GetComponentsInChildren(out);
  return true;
}

void LeavesSpawner::NotLaidChildren(std::vector<engine::Transform*>& out) {
  const std::vector<engine::Transform*>& children = transform().Children();
  // Every leaf laid is a child now, once: as many children, no others.
  if (children.size() != laidLeaves_.size()) {
    std::vector<bool> laid(children.size(), false);
    for (const engine::Transform* leaf : laidLeaves_)
      if (leaf->Parent() == &transform()) laid[leaf->SiblingIndex()] = true;
    for (size_t i = 0; i < children.size(); ++i)
      if (!laid[i]) out.push_back(children[i]);
  }
  std::vector<engine::Transform*>().swap(laidLeaves_);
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
    const auto& prefab =
        leafPrefabs[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(leafPrefabs.size())))];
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
