#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/flow/GameAudio.h"
#include "game/flow/GameController.h"
#include "game/flow/LevelManager.h"
#include "game/flow/UIManager.h"
#include "game/input/FloatingJoystick.h"
#include "game/input/SwipeDetector.h"
#include "game/input/SwipeManager.h"
#include "game/leaves/LevelCelebration.h"
#include "game/leaves/LevelProgressBar.h"
#include "game/leaves/ObjectPooler.h"
#include "game/leaves/PlayerController.h"
#include "game/leaves/SpawnAreaBoundaries.h"
#include "game/rescue/EnemiesManager.h"
#include "tests/support/GameFixture.h"

namespace game {
namespace {

// Every scene singleton the game publishes, read as the untyped pointer it
// holds right now.
struct Singleton {
  const char* name;
  const void* (*current)();
};

// The lambdas capture nothing, so they convert to plain function pointers, and each call reads the
// static afresh. Storing the pointers themselves would freeze the values from when the table was
// built.
const std::vector<Singleton>& Singletons() {
  static const std::vector<Singleton> all = {
      {"GameController", []() -> const void* { return GameController::Instance; }},
      {"LevelManager", []() -> const void* { return LevelManager::Instance; }},
      {"UIManager", []() -> const void* { return UIManager::Instance; }},
      {"GameAudio", []() -> const void* { return GameAudio::Instance; }},
      {"LevelCelebration", []() -> const void* { return LevelCelebration::Instance; }},
      {"LevelProgressBar", []() -> const void* { return LevelProgressBar::Instance; }},
      {"PlayerController", []() -> const void* { return PlayerController::Instance; }},
      {"PlayerReset", []() -> const void* { return GameController::PlayerReset; }},
      {"ObjectPooler", []() -> const void* { return ObjectPooler::SharedInstance; }},
      {"SpawnAreaBoundaries", []() -> const void* { return SpawnAreaBoundaries::Instance; }},
      {"EnemiesManager", []() -> const void* { return EnemiesManager::Instance; }},
  };
  return all;
}

// How many handlers each of the game's static notifications holds: a scene's
// subscribers must leave them when it goes, or every level played leaves one
// more behind.
std::vector<size_t> NotificationHandlers() {
  return {GameController::OnGameEvent.HandlerCount(), FloatingJoystick::IsDragging.HandlerCount(),
          SwipeManager::OnSwipe.HandlerCount(), SwipeDetector::OnSwipe.HandlerCount()};
}

class SceneSingletonsTest : public testing_support::GameFixture {
 protected:
  // Loads the scene, plays a few frames, lets it go with the engine and
  // expects every singleton it published to read as none afterwards, and
  // its subscribers gone from the static notifications.
  void ExpectClearedAfter(const std::string& sceneName, const std::vector<std::string>& published) {
    const std::vector<size_t> handlersBefore = NotificationHandlers();
    ASSERT_TRUE(engine->LoadScene(sceneName));
    engine->SetApplicationPaused(false);
    Frames(3);
    for (const Singleton& s : Singletons())
      if (std::find(published.begin(), published.end(), s.name) != published.end()) {
        EXPECT_NE(s.current(), nullptr) << sceneName << " publishes no " << s.name;
      }
    engine.reset();
    for (const Singleton& s : Singletons())
      EXPECT_EQ(s.current(), nullptr) << s.name << " still points into the destroyed " << sceneName;
    EXPECT_EQ(NotificationHandlers(), handlersBefore) << "subscribers of " << sceneName << " stayed behind";
  }
};

TEST_F(SceneSingletonsTest, TheMainScenesSingletonsReadAsNoneOnceItGoes) {
  ExpectClearedAfter("MainScene", {"GameController", "LevelManager", "UIManager", "PlayerController", "PlayerReset",
                                   "ObjectPooler", "SpawnAreaBoundaries"});
}

TEST_F(SceneSingletonsTest, TheRescueScenesSingletonsReadAsNoneOnceItGoes) {
  ExpectClearedAfter("RescueTest", {"EnemiesManager", "ObjectPooler"});
}

// A second copy going away must not clear the one that is still published.
TEST_F(SceneSingletonsTest, AnOlderCopyGoingAwayLeavesTheNewerOnePublished) {
  engine::Scene& s = engine->ResetScene("Two managers");
  engine::GameObject& first = s.CreateObject("first");
  first.AddComponent<EnemiesManager>();
  // A frame runs before the second copy is created, so the two start in a known order.
  Frames(1);
  EnemiesManager* newer = s.CreateObject("second").AddComponent<EnemiesManager>();
  Frames(1);
  ASSERT_EQ(EnemiesManager::Instance, newer);
  s.Destroy(first);
  Frames(1);
  EXPECT_EQ(EnemiesManager::Instance, newer);
}

}  // namespace
}  // namespace game
