/*
 * Sorts the leaves of a laid-out level into those the machine can swallow and those it cannot,
 * with a reason for each of the latter. LevelReach::Of gathers the shared facts once (the mouth's
 * bounds, the ground collider, the boxes of the fixed meshes) and hands them to a LeafJudge. It
 * then walks the spawners in order, judges their leaves one by one and folds equal reasons into
 * one counted line per area. Everything is measured from where the objects stand at the time of
 * the call.
 */
#include "app/LevelReach.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <optional>
#include <utility>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/ProjectSettings.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/MeshRenderer.h"
#include "game/leaves/DoorController.h"
#include "game/leaves/LeafCollector.h"
#include "game/leaves/LeavesSpawner.h"
#include "game/leaves/LevelController.h"
#include "game/leaves/PlayerController.h"

namespace app {
namespace {

// Starts inside out, so the first Add sets both corners and a box without points contains nothing.
struct Box {
  glm::vec3 min{std::numeric_limits<float>::max()};
  glm::vec3 max{std::numeric_limits<float>::lowest()};
  void Add(const glm::vec3& p) {
    min = glm::min(min, p);
    max = glm::max(max, p);
  }
};

// A piece of the level that stands where it was built.
struct Piece {
  std::string name;
  Box box;
};

// Only the direct parent is named, which tells apart the equally named posts of different gates.
std::string PathName(const engine::GameObject& o) {
  const engine::Transform* parent = o.transform().Parent();
  return parent ? parent->gameObject().Name() + "/" + o.Name() : o.Name();
}

bool IsDoorPanel(const game::LevelController& level, const engine::GameObject& o) {
  for (const auto& door : level.doorControllers)
    if (const game::DoorController* d = door.Get())
      if (d->panel.Get() == &o || d->secondPanel.Get() == &o) return true;
  return false;
}

// Every drawn object of the level but its areas (and their leaves) and its
// doors' moving panels.
void CollectPieces(const game::LevelController& level, const engine::GameObject& o, std::vector<Piece>& out) {
  // Returning here drops the whole subtree, so whatever hangs below a spawner, a door panel or an
  // inactive object is left out too.
  if (!o.ActiveInHierarchy() || o.GetComponent<game::LeavesSpawner>() || IsDoorPanel(level, o)) return;
  if (auto* filter = o.GetComponent<engine::render::MeshFilter>(); filter && filter->mesh) {
    Piece piece{PathName(o), {}};
    // Each vertex goes to world space before it is added, so the box is aligned to the world axes
    // and can be wider than a turned mesh: a 2 by 2 square turned 45 degrees about y gets a box
    // about 2.83 wide.
    for (const glm::vec3& v : filter->mesh->vertices) piece.box.Add(o.transform().TransformPoint(v));
    // A mesh without vertices would leave the box inside out, so it is not kept.
    if (!filter->mesh->vertices.empty()) out.push_back(std::move(piece));
  }
  for (const engine::Transform* child : o.transform().Children()) CollectPieces(level, child->gameObject(), out);
}

// Leaves and the machine itself must not count as ground or as obstacles.
uint32_t SolidMask() { return ~engine::ProjectSettings::LayerMask({"Leaf", "Player"}); }

// What the machine stands on.
const engine::Collider* YardUnder(const game::PlayerController& machine) {
  // Starting one unit up lets the ray meet ground level with the machine's position; with length 5
  // it ends 4 units below it.
  glm::vec3 from = machine.transform().Position() + glm::vec3(0, 1, 0);
  auto hit = engine::Physics::Raycast(from, {0, -1, 0}, 5, SolidMask());
  return hit ? hit->collider : nullptr;
}

// The machine's mouth, measured from the machine's position.
struct Mouth {
  float ahead = 0;  // how far past the machine's z the mouth reaches
  // Unlike ahead, these are world heights, taken where the machine stands now.
  float bottom = 0, top = 0;
};

std::optional<Mouth> MouthOf(const game::PlayerController& machine) {
  auto* collector = machine.gameObject().GetComponentInChildren<game::LeafCollector>();
  auto* trigger = collector ? collector->GetComponent<engine::Collider>() : nullptr;
  if (!trigger) return std::nullopt;
  glm::vec3 lo = trigger->BoundsMin(), hi = trigger->BoundsMax();
  return Mouth{hi.z - machine.transform().Position().z, lo.y, hi.y};
}

// %g keeps six significant digits, so 47.3f reads "47.3" and not "47.299999".
std::string Number(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}

// The first failing test gives the reason, so the order of the tests decides what is reported.
// pieces is a reference: the vector must outlive the judge.
struct LeafJudge {
  const engine::Collider* yard;
  Mouth mouth;
  const std::vector<Piece>& pieces;

  // Empty when the leaf is in reach, else why not.
  std::string Judge(const engine::Collider& leaf, float limitZ) const {
    glm::vec3 lo = leaf.BoundsMin(), hi = leaf.BoundsMax(), c = (lo + hi) * 0.5f;
    // The leaf's near edge counts: with limit 21 and ahead 1.5, a leaf starting at z = 22.4 passes
    // and one starting at 22.6 does not.
    if (lo.z > limitZ + mouth.ahead)
      return "beyond the machine's reach (past z = " + Number(limitZ + mouth.ahead) + ")";
    if (hi.y < mouth.bottom || lo.y > mouth.top) return "above or below the machine's mouth";
    // The leaf's centre must lie in the piece's footprint and their height ranges must overlap; a
    // piece wholly above the leaf does not count.
    for (const Piece& p : pieces)
      if (c.x >= p.box.min.x && c.x <= p.box.max.x && c.z >= p.box.min.z && c.z <= p.box.max.z && p.box.min.y <= hi.y &&
          p.box.max.y >= lo.y)
        return "under " + p.name;
    std::vector<engine::Collider*> inside;
    // Finds solid colliders at the leaf's centre, including those without a drawn mesh, which the
    // boxes above cannot show.
    engine::Physics::OverlapSphere(c, 0.02f, inside, SolidMask());
    for (const engine::Collider* other : inside)
      if (other != &leaf && other != yard) return "inside " + other->gameObject().Name();
    auto hit = engine::Physics::Raycast(c, {0, -1, 0}, 3, SolidMask());
    if (!hit) return "off the yard";
    if (hit->collider != yard) return "on " + hit->collider->gameObject().Name() + ", not on the yard";
    return {};
  }
};

float AreaLimit(size_t area) {
  using game::LevelController;
  // Index 0 takes the first limit, 1 the second, and 2 or more the last.
  constexpr float limits[] = {LevelController::Area1ClampZ, LevelController::Area2ClampZ, LevelController::MaxClampZ};
  return limits[std::min<size_t>(area, 2)];
}

}  // namespace

LevelReach LevelReach::Of(const game::LevelController& level, const game::PlayerController& machine) {
  LevelReach reach;
  std::optional<Mouth> mouth = MouthOf(machine);
  const engine::Collider* yard = YardUnder(machine);
  if (!mouth) reach.problems.push_back("the machine has no mouth (a LeafCollector with a collider)");
  if (!yard) reach.problems.push_back("there is no ground under the machine's start");
  std::vector<Piece> pieces;
  CollectPieces(level, level.gameObject(), pieces);
  // The default Mouth is never judged with: the loop below calls Judge only when both mouth and
  // yard were found.
  LeafJudge judge{yard, mouth.value_or(Mouth{}), pieces};

  std::vector<engine::Collider*> leaves;
  for (size_t area = 0; area < level.leavesSpawners.size(); ++area) {
    const game::LeavesSpawner* spawner = level.leavesSpawners[area].Get();
    // Without this, an empty spawner handle would count the previous area's leaves again.
    leaves.clear();
    if (spawner) spawner->gameObject().GetComponentsInChildren<engine::Collider>(leaves);
    // Causes in order of first appearance, with their counts.
    std::vector<std::pair<std::string, int>> causes;
    int counted = 0;
    for (const engine::Collider* leaf : leaves) {
      if (!dynamic_cast<const engine::BoxCollider*>(leaf)) continue;  // the level counts box colliders
      ++counted;
      // Unchecked leaves still add to the totals, but get no line of their own, as the missing
      // mouth or ground is already reported.
      std::string why = mouth && yard ? judge.Judge(*leaf, AreaLimit(area)) : "unchecked";
      if (why.empty()) {
        ++reach.inReach;
        continue;
      }
      auto it = std::find_if(causes.begin(), causes.end(), [&](const auto& c) { return c.first == why; });
      if (it == causes.end())
        causes.emplace_back(why, 1);
      else
        ++it->second;
    }
    reach.leavesPerArea.push_back(counted);
    reach.total += counted;
    for (const auto& [why, n] : causes)
      if (mouth && yard)
        reach.problems.push_back("area " + std::to_string(area + 1) + ": " + std::to_string(n) +
                                 (n == 1 ? " leaf " : " leaves ") + why);
  }
  return reach;
}

}  // namespace app
