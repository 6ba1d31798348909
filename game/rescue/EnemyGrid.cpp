#include "game/rescue/EnemyGrid.h"

#include "game/leaves/ObjectPooler.h"
#include "game/rescue/EnemyCapsule.h"
#include "game/steering/PursueAndWallAvoidUnitCustom.h"

namespace game {
namespace {

// The grid's cursor: a row grows along +z; a full row starts the next one
// 1.5 units along +x, back at the origin's z. A row length of 0 or 1 puts
// every enemy in a row of its own.
struct Cursor {
  glm::vec3 origin;
  float spacing;
  int amountInRow;
  glm::vec3 at = origin;
  int inRow = 0;

  void Advance() {
    ++inRow;
    if (inRow < amountInRow) {
      at.z += spacing;
      return;
    }
    at.z = origin.z;
    inRow = 0;
    at.x += spacing;
  }
};

}  // namespace

std::vector<glm::vec3> EnemyGrid::Positions(const glm::vec3& origin, int amount, int amountInRow, float spacing) {
  std::vector<glm::vec3> out;
  Cursor cursor{origin, spacing, amountInRow};
  for (int i = 0; i < amount; ++i) {
    out.push_back(cursor.at);
    cursor.Advance();
  }
  return out;
}

int EnemyGrid::Place() const {
  ObjectPooler* pool = ObjectPooler::SharedInstance;
  if (!pool) return 0;
  Cursor cursor{origin, spacing, amountInRow};
  int placed = 0;
  for (int i = 0; i < amount; ++i) {
    engine::GameObject* object = pool->GetPooledObject(poolTag);
    if (!object) break;
    if (EnemyCapsule* enemy = choose ? choose(*object) : nullptr) {
      object->transform().SetPositionAndRotation(cursor.at, glm::quat(1, 0, 0, 0));
      if (auto* unit = object->GetComponent<PursueAndWallAvoidUnitCustom>()) unit->target = target;
      object->SetActive(true);
      enemy->Revive(startMovement);
      ++placed;
    }
    cursor.Advance();
  }
  return placed;
}

}  // namespace game
