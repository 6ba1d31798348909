#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Image.h"
#include "engine/core/Template.h"

namespace engine::render {
class MeshRenderer;
}

namespace game {

class SpawnAreaBoundaries;
class LeafPalette;

// The leaves the spawners of a level take in turn, front first, without
// copying the list they come from: the objects of leaves[next, end). The end
// is fixed when the queue is made, so a list that grows meanwhile (a pool
// making a copy once the queue is spent) hands out nothing twice.
struct LeafQueue {
  explicit LeafQueue(const std::vector<engine::Handle<engine::GameObject>>& list) : leaves(list), end(list.size()) {}

  const std::vector<engine::Handle<engine::GameObject>>& leaves;
  size_t next = 0;
  size_t end;
};

// Carpets one area with leaves on a regular grid, each coloured from the
// pixel of the area's image that lies under it, named after its colour
// ("#RRGGBB") and sharing one property block per colour.
class LeavesSpawner : public engine::Component {
 public:
  int amount = 0;
  std::vector<std::shared_ptr<const engine::Template>> leafPrefabs;
  engine::Handle<SpawnAreaBoundaries> spawnAreaBoundaries;
  std::string leafTagToSpawn;
  float distanceBetweenLeaves = 0;
  int chanceToNotSpawnLeaf = 0;
  std::shared_ptr<const engine::Image> image;

  static void Reflect(engine::FieldBuilder<LeavesSpawner>& f);

  const std::string& LeafTagToSpawn() const { return leafTagToSpawn; }

  // Lays out the area, taking leaves from the front of gameObjects while it
  // has any (the queue is shared by all spawners of the level), then from
  // the pool.
  void SpawnColoredNew(std::deque<engine::Handle<engine::GameObject>>& gameObjects);
  void SpawnColoredNew(LeafQueue& gameObjects);
  // The same layout, every leaf from the pool.
  void SpawnColored();
  // A bell-shaped scatter of new copies of leafPrefabs.
  void Spawn();
  // Destroys at once the active leaves (tag "Leaf", with a mesh renderer) under the spawner.
  void Clear();

  static float RandomGaussian(float minValue = 0.0f, float maxValue = 1.0f);

  // Right after a layout: into out, the renderers a walk of the area finds,
  // in the walk's order, from what the layout already holds and walks of
  // the children it did not lay; false when it cannot tell (a leaf laid has
  // children of its own, or renderers other than one). Once only per layout.
  bool TakeLaidRenderers(std::vector<engine::render::MeshRenderer*>& out);
  // After the layout and any that follow it from the same queue: appends the
  // area's children the last layout did not lay, in order, and forgets what
  // it laid. A leaf laid stays the area's child until then, as a queue hands
  // out each leaf once.
  void NotLaidChildren(std::vector<engine::Transform*>& out);

 private:
  // Take() gives the next leaf, or nullptr once there is none.
  template <class Source>
  void Layout(Source& leaves);

  // TakeLaidRenderers for an area holding the leaves laid in another order
  // or holding others too; false when it cannot tell.
  bool AppendInChildOrder(std::vector<engine::render::MeshRenderer*>& out) const;

  // The last layout's leaves, in the order laid, and their renderers, valid
  // while laidFlat_ (each leaf on and without children when laid).
  std::vector<engine::Transform*> laidLeaves_;
  std::vector<engine::render::MeshRenderer*> laidRenderers_;
  std::vector<uint32_t> laidPlaces_;  // each leaf's place among the area's children
  bool laidFlat_ = false;
  bool laidOneRendererEach_ = false;
  // The names and property blocks of the image's colours, made on the
  // first layout and kept for the resets (shared by a copy of the spawner:
  // it is only ever added to).
  std::shared_ptr<LeafPalette> palette_;
};

}  // namespace game
