#pragma once

#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace game {

class LevelController;

// Watches the level once a frame and turns what changed into cues: leaves
// swallowed (a tick), a door opening, the level completed (with the
// celebration), the end panel coming up (its punch) and the restart panel
// coming up (the level failed). Each of these sounds once per change, however
// often the level logic repeats itself (a level controller re-opens an open
// area every second).
class LevelCues : public engine::Component {
 public:
  void Update() override;

 private:
  void WatchPickups();
  void WatchDoors();
  void WatchCompletion();
  void WatchPanels();

  int lastCount_ = 0;
  int openDoors_ = 0;
  engine::Handle<LevelController> doorsOf_;  // whose doors openDoors_ counts
  bool completed_ = false;
  bool endPanelShown_ = false;
  bool restartShown_ = false;
};

}  // namespace game
