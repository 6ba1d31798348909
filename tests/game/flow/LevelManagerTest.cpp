/*
 * Checks how a stored level number turns into a live level object. Each test writes a small asset
 * folder, creates a manager over it, sets the global player record and calls LoadCurrentLevel().
 * It then looks at the number, the instance and the controller that the manager publishes. The
 * cases cover numbers with no template, a second load replacing the first, and a template that has
 * vanished.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "engine/core/Assets.h"
#include "game/flow/GameController.h"
#include "game/flow/LevelManager.h"
#include "game/leaves/LevelController.h"
#include "tests/support/GameFixture.h"

namespace game {
namespace {

// A tiny asset folder holding just the level templates a case needs.
class LevelManagerTest : public testing_support::GameFixture {
 protected:
  void UseTemplates(std::initializer_list<int> levels) {
    namespace fs = std::filesystem;
    fs::create_directories(assets.Path() / "settings");
    fs::create_directories(assets.Path() / "templates");
    std::ofstream(assets.Path() / "settings/project.json") << R"({"tags": ["Leaf"], "layers": {"9": "Leaf"}})";
    // For 2 this writes the name "L2" into ObjectsLevel2.json; the loaded object is still expected
    // to be named after the file.
    for (int n : levels)
      std::ofstream(assets.Path() / ("templates/ObjectsLevel" + std::to_string(n) + ".json"))
          << R"({"name": "L)" << n << R"(", "components": [{"type": "LevelController"}]})";
    // Files and root must be in place before the manager is created, because a test reads its
    // template count straight after.
    ASSERT_TRUE(engine::Assets::Get().SetRoot(assets.Path()));
    engine->ResetScene("levels");
    manager = scene().CreateObject("LevelManager").AddComponent<LevelManager>();
  }
  testing_support::TempDir assets;
  LevelManager* manager = nullptr;
};

TEST_F(LevelManagerTest, CountsTemplatesUpToTheFirstGap) {
  UseTemplates({1, 2, 4});
  EXPECT_EQ(manager->maxExistingLevelPrefab, 2);
  std::set<int> drawn;
  // Level 4 lies beyond the two templates counted, so one is drawn at random. With 200 draws,
  // missing either is practically impossible, and 4 must not appear although its file exists.
  for (int i = 0; i < 200; ++i) drawn.insert(manager->ChooseTemplate(4));
  EXPECT_EQ(drawn, (std::set<int>{1, 2}));
  EXPECT_EQ(manager->ChooseTemplate(2), 2);
}

TEST_F(LevelManagerTest, StoredLevelsOutsideTheTemplatesDrawOneAndKeepTheirNumber) {
  UseTemplates({1, 2, 3, 4, 5});
  for (int stored : {0, -3, 6, 12}) {
    GameController::PlayerData = PlayerData{1, 1, stored};
    manager->LoadCurrentLevel();
    EXPECT_EQ(manager->CurrentLevel(), stored);
    ASSERT_TRUE(manager->currentLevelPrefab);
    std::string name = manager->currentLevelPrefab->Name();
    EXPECT_TRUE(name.starts_with("ObjectsLevel")) << name;
    // "ObjectsLevel" is 12 characters long, so the template number starts at index 12.
    int drawn = std::stoi(name.substr(12));
    EXPECT_GE(drawn, 1);
    EXPECT_LE(drawn, 5);
  }
}

TEST_F(LevelManagerTest, LoadReplacesThePreviousInstanceAndPublishesTheNewController) {
  UseTemplates({1, 2, 3});
  GameController::PlayerData = PlayerData{1, 1, 3};
  manager->LoadCurrentLevel();
  // A handle, unlike a pointer, can be tested after the object is destroyed; it then reads as
  // false.
  engine::Handle<engine::GameObject> first = manager->currentLevelPrefab;
  EXPECT_EQ(first->Name(), "ObjectsLevel3");
  LevelController* firstController = manager->CurrentLevelController();
  ASSERT_NE(firstController, nullptr);
  GameController::PlayerData = PlayerData{1, 1, 1};
  manager->LoadCurrentLevel();
  Frames(1);
  EXPECT_FALSE(first);
  EXPECT_EQ(manager->currentLevelPrefab->Name(), "ObjectsLevel1");
  EXPECT_NE(manager->CurrentLevelController(), nullptr);
  // The published controller must be the one on the new instance, not a leftover of the old.
  EXPECT_EQ(&manager->CurrentLevelController()->gameObject(), manager->currentLevelPrefab.Get());
  // A leaf level has no obstacle registry and no wave spawner to publish.
  EXPECT_EQ(manager->CurrentLevelObstaclesManger(), nullptr);
  EXPECT_EQ(manager->CurrentEnemyWaveSpawner(), nullptr);
}

TEST_F(LevelManagerTest, AMissingTemplateLeavesTheLiveLevelInPlace) {
  UseTemplates({1});
  GameController::PlayerData = PlayerData{1, 1, 1};
  manager->LoadCurrentLevel();
  engine::Handle<engine::GameObject> live = manager->currentLevelPrefab;
  std::filesystem::remove(assets.Path() / "templates/ObjectsLevel1.json");
  // Deleting the file is not enough while the template may still be held in memory, so unused
  // assets are dropped and the next load has to go to disk.
  engine::Assets::Get().UnloadUnused();
  manager->LoadCurrentLevel();
  Frames(1);
  EXPECT_TRUE(live);
}

}  // namespace
}  // namespace game
