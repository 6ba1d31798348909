#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/camera/VirtualCamera.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "game/input/SwipeManager.h"

namespace game {

class BombController;
class ObstacleManager;

// Throws the player's bombs: a swipe (SwipeManager's published action) sends
// a pooled bomb from this object, at the rear of the ally group, along the
// swipe laid on the ground as the camera sees it. One bomb per coolDown
// seconds of game time and at most maxLiveBombs at once, so a finger held
// down and waved about cannot flood the level. Taps launch nothing, and
// nothing launches until the level arms the launcher, nor while time stands.
// A press (SwipeManager's tap) begins a stroke; its swipes throw only if the
// launcher was armed in an earlier frame than the press.
class BombLauncher : public engine::Component {
 public:
  std::string bombTag = "Bomb";  // pool tag of the bombs
  float coolDown = 0.6f;         // seconds of game time between launches
  int maxLiveBombs = 4;
  // A bomb that has lain this long since its launch (seconds of game time)
  // goes back to the pool at the next launch, so bombs that missed do not
  // use up the cap for good.
  float maxBombAge = 6;
  // Whose heading turns the screen direction onto the ground; by default
  // the camera tagged "VCam1"; none: the screen's up is world +z.
  engine::Handle<engine::camera::VirtualCamera> viewCamera;

  template <class T>
  static void Reflect(engine::FieldBuilder<T>& f);

  void Awake() override;
  void OnDestroy() override;

  // Set by the level: armed while the level is being played. The stroke
  // that armed it (the first touch) throws nothing; the next ones do.
  void SetArmed(bool armed);
  bool Armed() const { return armed_; }
  void SetObstacleManager(ObstacleManager* manager);

  // Launches a bomb along the ground direction if the cool-down and the
  // live-bomb cap allow; the bomb launched, else none.
  BombController* Launch(const glm::vec3& groundDirection);
  // The swipe's screen direction (x right, z up the screen) on the ground.
  glm::vec3 GroundDirection(const glm::vec3& screenDirection) const;
  // Every bomb this launcher threw goes back to the pool; the cool-down is
  // over and the count of bombs thrown starts again from 0.
  void Clear();
  int LiveBombs() const;
  // Bombs launched since the last Clear.
  int Thrown() const { return thrownCount_; }

 private:
  void OnSwipe(SwipeManager::SwipeAction action);
  void RetireOldBombs(double now);

  bool armed_ = false;
  int64_t armedFrame_ = 0;
  bool strokeThrows_ = false;  // the finger now down went down while armed
  double nextLaunch_ = 0;
  int thrownCount_ = 0;
  int subscription_ = 0;
  engine::Handle<ObstacleManager> obstacleManager_;
  std::vector<engine::Handle<engine::GameObject>> thrown_;
};

template <class T>
void BombLauncher::Reflect(engine::FieldBuilder<T>& f) {
  f.Field("bombTag", &BombLauncher::bombTag)
      .Field("coolDown", &BombLauncher::coolDown)
      .Field("maxLiveBombs", &BombLauncher::maxLiveBombs)
      .Field("maxBombAge", &BombLauncher::maxBombAge)
      .Field("viewCamera", &BombLauncher::viewCamera);
}

}  // namespace game
