/*
 * Plays the game by queueing pointer events, one decision per frame. BeforeFrame is the entry: a
 * showing panel comes first, then a completed level, then a rescue level, and otherwise the
 * machine is driven over the leaves. Driving follows a planned route for the open area and then
 * chases leftover leaves; rescue play runs a small press, move, release sequence spread over
 * frames. Both share one finger and its press point, so the finger must be released before the
 * other kind of play begins.
 */
#include "app/AutoPlayer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Button.h"
#include "engine/ui/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "game/flow/GameController.h"
#include "game/flow/LevelManager.h"
#include "game/flow/UIManager.h"
#include "game/leaves/LeafCollector.h"
#include "game/leaves/LeavesSpawner.h"
#include "game/leaves/LevelController.h"
#include "game/leaves/PlayerController.h"
#include "game/leaves/SpawnAreaBoundaries.h"
#include "game/rescue/AllyManager.h"
#include "game/rescue/BombLauncher.h"
#include "game/rescue/EnemiesManager.h"
#include "game/rescue/EnemyCapsule.h"
#include "game/rescue/RescueLevelController.h"

namespace app {
namespace {

// The driving and swiping finger; panel taps use the next id, so the two are separate pointers.
constexpr int kFingerId = 1;
// Rows lie four fifths of the mouth's width apart: they overlap by a fifth,
// so a slightly crooked row still leaves no strip behind.
constexpr float kRowPitch = 0.8f;

// How far the mouth reaches ahead of the machine's centre, and its width.
struct Mouth {
  float ahead = 1.6f;
  float width = 3.0f;
};

Mouth MouthOf(const game::PlayerController& machine) {
  auto* collector = machine.gameObject().GetComponentInChildren<game::LeafCollector>();
  auto* box = collector ? collector->GetComponent<engine::BoxCollider>() : nullptr;
  if (!box) return {};
  const engine::Transform& t = collector->transform();
  return {t.LocalPosition().z + box->center.z * t.LocalScale().z, box->size.x * t.LocalScale().x};
}
// A bomb slides about this far before it stops; enemies farther from the
// group are left for later.
constexpr float kThrowReach = 15.0f;
constexpr float kSwipePixels = 60.0f;
constexpr int kFramesBetweenThrows = 45;

// Tells the open area from how far forward the machine may go. The farthest limit is tested first,
// since a machine past it is past the nearer one too; the 0.01 absorbs float error.
int OpenArea(const game::PlayerController& p) {
  if (p.ClampPosZ > game::LevelController::Area2ClampZ + 0.01f) return 2;
  if (p.ClampPosZ > game::LevelController::Area1ClampZ + 0.01f) return 1;
  return 0;
}

// Null when no leaf level is loaded or the level has fewer areas than asked for; callers then plan
// or find nothing.
game::LeavesSpawner* SpawnerOf(int area) {
  game::LevelController* level = game::LevelManager::Instance->CurrentLevelController();
  if (!level || area >= static_cast<int>(level->leavesSpawners.size())) return nullptr;
  return level->leavesSpawners[static_cast<size_t>(area)].Get();
}

// The centre of a button's rect in screen pixels, if the button is showing.
bool ButtonCentre(engine::GameObject& panel, glm::vec2& out) {
  // Takes the first button found under the panel. On false, out is left unset, so callers must not
  // read it.
  if (!panel.ActiveInHierarchy()) return false;
  auto* button = panel.GetComponentInChildren<engine::ui::Button>();
  if (!button) return false;
  auto* rect = button->GetComponent<engine::ui::RectTransform>();
  if (!rect) return false;
  out = rect->WorldRect().Center();
  return true;
}

}  // namespace

// The point is kept because Drive measures the stick's deflection from it and Release lifts the
// finger there.
void AutoPlayer::Press(const glm::vec2& screen) {
  engine::ui::Input::QueuePointer({kFingerId, engine::ui::PointerPhase::Down, screen});
  finger_ = Finger::Down;
  pressPoint_ = screen;
}

void AutoPlayer::MoveTo(const glm::vec2& screen) {
  engine::ui::Input::QueuePointer({kFingerId, engine::ui::PointerPhase::Move, screen});
}

// Queues nothing when the finger is already up, so it can be called every frame.
void AutoPlayer::Release() {
  if (finger_ == Finger::Up) return;
  engine::ui::Input::QueuePointer({kFingerId, engine::ui::PointerPhase::Up, pressPoint_});
  finger_ = Finger::Up;
}

// Returns true as long as a panel with a button is up, even on frames that just wait, so that no
// driving or throwing goes on behind it.
bool AutoPlayer::TapVisibleButton() {
  game::UIManager* ui = game::UIManager::Instance;
  if (!ui) return false;
  for (auto* panel : {ui->endLevelPanel.Get(), ui->restartPanel.Get(), ui->settingsPanel.Get()}) {
    glm::vec2 centre;
    if (!panel || !ButtonCentre(*panel, centre)) continue;
    Release();
    // Look at the panel for a moment, as a person would, then tap.
    if (++panelFrames_ < 20 || tapCooldown_ > 0) return true;
    // Down and up go out in the same frame, so this finger needs no state of its own. If the panel
    // stays up, the cooldown puts the next tap 30 frames later.
    engine::ui::Input::QueuePointer({kFingerId + 1, engine::ui::PointerPhase::Down, centre});
    engine::ui::Input::QueuePointer({kFingerId + 1, engine::ui::PointerPhase::Up, centre});
    ++presses_;
    panelFrames_ = 0;
    tapCooldown_ = 30;
    // No area has this number, so the next Drive plans a new route, even if the same area is open
    // again after the tap.
    plannedArea_ = -1;
    return true;
  }
  panelFrames_ = 0;
  return false;
}

void AutoPlayer::BeforeFrame() {
  // Counted before the early returns, so the wait also runs down while a level is being swapped.
  if (tapCooldown_ > 0) --tapCooldown_;
  if (!game::GameController::Instance || !game::PlayerController::Instance || !game::LevelManager::Instance) return;
  // A person's first touch comes after the first frames have been shown.
  if (engine::Time::FrameCount() < 10) return;
  game::LevelManager& levels = *game::LevelManager::Instance;
  if (!levels.CurrentLevelController() && !levels.CurrentRescueLevel()) return;
  if (TapVisibleButton()) return;
  if (game::GameController::Instance->IsLevelCompleted()) {
    Release();
    // Drops a half-made swipe, which would otherwise go on in the next rescue level.
    swipeFrame_ = 0;
    return;
  }
  if (levels.CurrentRescueLevel()) {
    PlayRescue();
    return;
  }
  Drive();
}

// The live enemy nearest the group's leading ally, within a bomb's reach.
bool AutoPlayer::NearestThreat(glm::vec3& out) const {
  game::RescueLevelController* level = game::LevelManager::Instance->CurrentRescueLevel();
  game::AllyManager* group = level ? level->allyManager.Get() : nullptr;
  if (!group || !game::EnemiesManager::Instance) return false;
  glm::vec3 from = group->transform().Position();
  // Distances are compared squared and on the ground plane, so height does not matter. Starting
  // from the squared reach, 225, leaves out an enemy exactly at the limit.
  float best = kThrowReach * kThrowReach;
  bool found = false;
  for (game::EnemyCapsule* enemy : game::EnemiesManager::Instance->GetEnemiesWithinRadius(from, kThrowReach)) {
    if (enemy->enemyDied) continue;
    glm::vec3 p = enemy->transform().Position();
    float d = (p.x - from.x) * (p.x - from.x) + (p.z - from.z) * (p.z - from.z);
    if (d < best) {
      best = d;
      out = p;
      found = true;
    }
  }
  return found;
}

// Where a ground direction points on the screen, as the follow camera sees it.
glm::vec2 AutoPlayer::ScreenDirection(const glm::vec3& dir) const {
  // Flattens the camera's forward onto the ground and splits dir into a right and a forward share.
  // With the camera facing +z, right is +x, so a direction of (1, 0, 0) becomes (1, 0) on screen.
  // A camera looking straight down has no flat forward, and +z is used.
  game::PlayerController* machine = game::PlayerController::Instance;
  auto* cam = machine ? machine->followCamera.Get() : nullptr;
  glm::vec3 f = cam ? cam->transform().Forward() : glm::vec3(0, 0, 1);
  f.y = 0;
  f = glm::length(f) > 1e-5f ? glm::normalize(f) : glm::vec3(0, 0, 1);
  glm::vec3 r(f.z, 0, -f.x);
  glm::vec2 screen(glm::dot(dir, r), glm::dot(dir, f));
  return glm::length(screen) > 1e-5f ? glm::normalize(screen) : glm::vec2(0, 1);
}

// One touch starts the level; then a swipe (press, move, release on three
// frames) toward the nearest threat whenever one is in reach.
void AutoPlayer::PlayRescue() {
  int w = engine::ui::Screen::Width(), h = engine::ui::Screen::Height();
  glm::vec2 press(static_cast<float>(w) * 0.5f, static_cast<float>(h) * 0.3f);
  if (throwWait_ > 0) --throwWait_;
  // The move waits for the frame after the press, and the release for the one after that, so each
  // phase is queued in a different frame.
  if (swipeFrame_ == 1) {
    MoveTo(swipeTo_);
    swipeFrame_ = 2;
    return;
  }
  // Also lifts the touch that started the level, one frame after it; that touch leaves swipeFrame_
  // at 0.
  if (swipeFrame_ == 2 || finger_ == Finger::Down) {
    Release();
    swipeFrame_ = 0;
    return;
  }
  if (!game::GameController::Instance->IsLevelStarted()) {
    Press(press);
    return;
  }
  game::RescueLevelController* level = game::LevelManager::Instance->CurrentRescueLevel();
  game::BombLauncher* launcher = level->bombLauncher.Get();
  glm::vec3 target;
  // target is set only when NearestThreat returns true, so that test must come before any use of
  // it.
  if (!launcher || throwWait_ > 0 || !NearestThreat(target)) return;
  glm::vec3 from = launcher->transform().Position();
  glm::vec3 dir(target.x - from.x, 0, target.z - from.z);
  // An enemy almost on top of the launcher gives no dependable direction to swipe in.
  if (glm::length(dir) < 0.5f) return;
  Press(press);
  swipeTo_ = press + ScreenDirection(glm::normalize(dir)) * kSwipePixels;
  swipeFrame_ = 1;
  throwWait_ = kFramesBetweenThrows;
}

// A lawnmower route over the area: rows across x, the machine's centre a
// mouth's reach behind the row it clears.
void AutoPlayer::PlanArea(int area) {
  route_.clear();
  next_ = 0;
  game::LeavesSpawner* spawner = SpawnerOf(area);
  if (!spawner) return;
  auto* bounds = spawner->GetComponent<game::SpawnAreaBoundaries>();
  if (!bounds) return;
  // Set only once the bounds are known, so a failed plan is tried again on the next frame. Until
  // then the route is empty and Drive goes for the nearest leaf.
  plannedArea_ = area;
  glm::vec3 lo = bounds->BottomLeftCorner, hi = bounds->TopRightCorner;
  Mouth mouth = MouthOf(*game::PlayerController::Instance);
  float rowSpacing = mouth.width * kRowPitch;
  bool leftToRight = true;
  // The loop runs half a row past the far edge and the row is then pulled back inside, so the last
  // strip is not missed. With z from 0 to 10 and rows 2.4 apart, they lie at 0.8, 3.2, 5.6, 8.0
  // and 9.6.
  for (float z = lo.z + 0.8f; z < hi.z + rowSpacing * 0.5f; z += rowSpacing) {
    float rowZ = std::min(z, hi.z - 0.4f);
    // Rows run past both sides: with a reach of 1.6 and x from 0 to 10, the centre goes from -1.0
    // to 11.0.
    float a = lo.x - mouth.ahead + 0.6f, b = hi.x + mouth.ahead - 0.6f;
    route_.push_back({leftToRight ? a : b, 0, rowZ});
    route_.push_back({leftToRight ? b : a, 0, rowZ});
    leftToRight = !leftToRight;
  }
}

bool AutoPlayer::NearestLeaf(int area, glm::vec3& out) const {
  game::LeavesSpawner* spawner = SpawnerOf(area);
  if (!spawner) return false;
  glm::vec3 from = game::PlayerController::Instance->transform().Position();
  // The largest float doubles as the sign that no active leaf was found.
  float best = std::numeric_limits<float>::max();
  for (engine::Transform* child : spawner->transform().Children()) {
    if (!child->gameObject().ActiveInHierarchy()) continue;
    glm::vec3 p = child->Position();
    float d = glm::dot(p - from, p - from);
    if (d < best) {
      best = d;
      out = p;
    }
  }
  return best < std::numeric_limits<float>::max();
}

// Same split as ScreenDirection, but the length is kept: a flat unit direction gives a full stick.
glm::vec2 AutoPlayer::StickFor(const glm::vec3& dir) const {
  auto* cam = game::PlayerController::Instance->followCamera.Get();
  glm::vec3 f = cam ? cam->Forward() : glm::vec3(0, 0, 1);
  f.y = 0;
  f = glm::length(f) > 1e-5f ? glm::normalize(f) : glm::vec3(0, 0, 1);
  glm::vec3 r(f.z, 0, -f.x);
  return {glm::dot(dir, r), glm::dot(dir, f)};
}

void AutoPlayer::Drive() {
  game::PlayerController& machine = *game::PlayerController::Instance;
  int area = OpenArea(machine);
  if (area != plannedArea_) PlanArea(area);
  glm::vec3 pos = machine.transform().Position();
  glm::vec3 target;
  if (next_ < route_.size()) {
    target = route_[next_];
    glm::vec2 d(target.x - pos.x, target.z - pos.z);
    // Close enough counts as reached; the machine still steers at this point for one more frame,
    // then at the next.
    if (glm::length(d) < 0.6f) ++next_;
  } else if (!NearestLeaf(area, target)) {
    // With no leaf left the stick goes to zero, but the finger stays down.
    target = pos;
  }
  glm::vec3 dir(target.x - pos.x, 0, target.z - pos.z);
  float len = glm::length(dir);
  glm::vec2 stick = len > 0.05f ? StickFor(dir / len) : glm::vec2(0);

  int w = engine::ui::Screen::Width(), h = engine::ui::Screen::Height();
  glm::vec2 press(static_cast<float>(w) * 0.5f, static_cast<float>(h) * 0.3f);
  // The press only sets the joystick's origin; steering starts on the next frame, when there is a
  // point to move away from.
  if (finger_ == Finger::Up) {
    Press(press);
    return;
  }
  // Full deflection in pixels, from the shorter side so it suits both orientations: 1080 by 1920
  // gives about 302.
  float radiusPx = 0.28f * static_cast<float>(std::min(w, h));

  MoveTo(pressPoint_ + stick * radiusPx);
}

}  // namespace app
