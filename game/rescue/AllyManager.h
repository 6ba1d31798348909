#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace game {

class StickmanBlue;

// Walks the group of allies (StickmanBlue on this object and its children)
// toward the landing pad and decides the rescue level: the leading ally past
// the pad's z raises LevelCompleted (every frame it stays past); enemies
// near the leading ally on three checks in a row turn the next ally red,
// and the last one turning raises PlayerDie. The level flow must call
// ResetPosition before play (until then the finish line is the origin).
class AllyManager : public engine::Component {
 public:
  static constexpr float kEnemyNearRadius = 4;
  static constexpr int kChecksToTurnRed = 3;

  float checkInterval = 1;
  int enemyNearTimes = 0;
  // Element 0 leads: every distance and finish test uses its position.
  std::vector<engine::Handle<StickmanBlue>> stickmansBlue;
  glm::vec3 finishLinePos{0};
  float speed = 0;
  bool movementEnabled = false;
  glm::vec3 startPos{0};

  static void Reflect(engine::FieldBuilder<AllyManager>& f) { f.Field("speed", &AllyManager::speed); }

  void Awake() override;
  void Start() override;
  void Update() override;

  void ResetPosition();
  void StartMovement() { movementEnabled = true; }
  void StopMovement() { movementEnabled = false; }

 private:
  void FinishTest();
  void EnemyCheck();
  void TurnNextRed();
  StickmanBlue* Leader() const;
};

}  // namespace game
