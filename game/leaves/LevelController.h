#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "game/flow/ILevelComponent.h"
#include "game/flow/IReset.h"
#include "game/leaves/RandomRipples.h"

namespace game {

class LeavesSpawner;
class DoorController;

// The progression of a leaf level: three areas along +z behind two doors.
// Collecting one, two and three pass amounts opens area 2, opens area 3 and
// finishes the level.
class LevelController : public engine::Component, public IReset, public ILevelComponent {
 public:
  static constexpr float Area1ClampZ = 21;
  static constexpr float Area2ClampZ = 47.3f;
  static constexpr float MaxClampZ = 73.7f;

  int percentToPassTheArea = 95;
  std::vector<engine::Handle<LeavesSpawner>> leavesSpawners;
  std::vector<engine::Handle<RandomRipples>> randomRipples;
  std::vector<engine::Handle<DoorController>> doorControllers;
  int amountToPassArea = 0;

  static void Reflect(engine::FieldBuilder<LevelController>& f);

  void Start() override;

  void ResetToDefault() override;
  void PublishTo(LevelManager& manager) override;
  void OnLeavesCollectUpdate(int leavesCollected);
  void OpenArea2();
  void CloseArea2();
  void OpenArea3();
  void CloseArea3();
  void LevelFinished();

 private:
  // An object under an area that may be a leaf on the ground, and its world
  // version before the layout.
  struct LaidLeaf {
    engine::GameObject* object;
    uint32_t version;
  };

  void CollectLaid();
  void SpawnAllLeaves();
  bool SpawnersDistinct() const;
  void LayAndSendBackTheRest();
  void LayAndSendBackTheRestByVersions();
  // Switches off an object laid before and not again: on, with a box on.
  static void SendBackIfOnTheGround(engine::GameObject& o);
  void Ripples(size_t index, bool enable);
  void Door(size_t index, bool open);

  // Empty between resets; kept for its room, a reset's worth of leaves.
  std::vector<LaidLeaf> laid_;
};

}  // namespace game
