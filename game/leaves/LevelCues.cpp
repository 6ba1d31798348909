/*
 * Compares the state of the player, the level, the game and the UI with the values last seen, and
 * plays a sound or a celebration on the difference. The four checks are independent: each keeps
 * its own remembered values and copes with a missing object by returning early or counting zero.
 */
#include "game/leaves/LevelCues.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "game/flow/GameAudio.h"
#include "game/flow/GameController.h"
#include "game/flow/LevelManager.h"
#include "game/flow/UIManager.h"
#include "game/leaves/DoorController.h"
#include "game/leaves/LevelCelebration.h"
#include "game/leaves/LevelController.h"
#include "game/leaves/PlayerController.h"

namespace game {
namespace {

bool Shown(const engine::Handle<engine::GameObject>& panel) {
  const engine::GameObject* p = panel.Get();
  return p && p->ActiveInHierarchy();
}

// true once when value turns from false to true.
bool Rose(bool& last, bool now) {
  const bool rose = now && !last;
  // Stored after the comparison. A false value re-arms the flag, so a panel that hides and comes
  // back counts as a new rise.
  last = now;
  return rose;
}

}  // namespace

void LevelCues::Update() {
  WatchPickups();
  WatchDoors();
  WatchCompletion();
  WatchPanels();
}

void LevelCues::WatchPickups() {
  const PlayerController* player = PlayerController::Instance;
  if (!player) return;
  const int count = player->leavesCollected;
  if (count > lastCount_) {
    // At least 1, so the division is defined for a maximum of zero; 3 of 15 bunches give 0.2.
    const int bunches = std::max(player->maxAmountOfLeafBunches, 1);
    GameAudio::PickupTick(static_cast<float>(player->leafBunchesCollectedTotal) / static_cast<float>(bunches));
  }
  lastCount_ = count;  // a level reset empties the box without a sound
}

void LevelCues::WatchDoors() {
  LevelController* level = LevelManager::Instance ? LevelManager::Instance->CurrentLevelController() : nullptr;
  int open = 0;
  if (level)
    for (const auto& door : level->doorControllers)
      if (const DoorController* d = door.Get(); d && d->IsOpen()) ++open;
  // A new level starts with its doors shut; only openings in the same level count.
  const bool sameLevel = level && doorsOf_.Get() == level;
  // Totals are compared, not single doors, so two doors opening in the same frame play one sound.
  if (sameLevel && open > openDoors_) GameAudio::Play(SoundCue::GateOpen);
  openDoors_ = open;
  doorsOf_ = level;
}

void LevelCues::WatchCompletion() {
  const GameController* game = GameController::Instance;
  // The null test comes first, so completed_ keeps its last value while there is no controller.
  if (!game || !Rose(completed_, game->isLevelCompleted)) return;
  GameAudio::Play(SoundCue::LevelComplete);
  if (LevelCelebration::Instance) LevelCelebration::Instance->Celebrate();
}

void LevelCues::WatchPanels() {
  const UIManager* ui = UIManager::Instance;
  if (!ui) return;
  // Rose runs before the celebration is looked up, so the remembered state stays current even when
  // there is nothing to punch.
  if (Rose(endPanelShown_, Shown(ui->endLevelPanel)) && LevelCelebration::Instance)
    LevelCelebration::Instance->PunchPanel();
  if (Rose(restartShown_, Shown(ui->restartPanel))) GameAudio::Play(SoundCue::LevelFailed);
}

}  // namespace game
