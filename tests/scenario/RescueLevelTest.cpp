// A rescue level played in the process, headless, through the real input
// path: the main scene from the assets, the first rescue level from the
// save, a finger on the screen.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/services/Analytics.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "game/RegisterComponents.h"
#include "game/flow/GameAudio.h"
#include "game/flow/GameController.h"
#include "game/flow/LevelManager.h"
#include "game/leaves/LevelProgressBar.h"
#include "game/flow/SaveSystem.h"
#include "game/flow/UIManager.h"
#include "game/rescue/AllyManager.h"
#include "game/rescue/BombController.h"
#include "game/rescue/BombLauncher.h"
#include "game/rescue/EnemiesManager.h"
#include "game/rescue/ExplosiveObstacleController.h"
#include "game/rescue/RescueLevelController.h"
#include "game/rescue/StickmanBlue.h"
#include "tests/game/flow/RecordingOutputs.h"
#include "tests/support/TestSupport.h"

namespace game {
namespace {

using engine::services::Analytics;
using engine::services::AnalyticsClient;
using engine::services::AnalyticsClientOptions;
using engine::ui::Input;
using engine::ui::PointerPhase;

const glm::vec2 kTouch(270, 300);  // on the joystick's touch area

// Played on each shipped rescue level.
class RescueLevelTest : public ::testing::TestWithParam<int> {
 protected:
  // The order matters. The seed is set before the scene can draw from it, and the save that names
  // the level under test is written before the scene loads, since the game takes its level from
  // that save.
  void SetUp() override {
    engine::Random::InitState(7);
    engine::Application::SetPersistentDataPath(dir.Path());
    ASSERT_TRUE(engine::Assets::Get().SetRoot(LEAFGAME_TEST_ASSETS));
    AnalyticsClientOptions options;
    options.databasePath = dir.Path() / "analytics.db";
    Analytics::Install(AnalyticsClient::Open(options));
    PlayerData saved;
    saved.regDate = 1;
    saved.sessionCount = 1;
    saved.currentLevel = GetParam();
    SaveSystem::SavePlayerData(saved);
    RegisterComponents();
    InstallSystems(engine);
    ASSERT_TRUE(engine.LoadScene("MainScene"));
    Frames(10);
    // Level() is null on a leaf level, so this stops the test early if the template behind
    // GetParam() is of the other kind.
    ASSERT_NE(Level(), nullptr) << "level " << GetParam() << " is a rescue level";
  }
  // googletest calls this before the fixture's members are destroyed, so the analytics client is
  // let go while the folder holding its database is still there.
  void TearDown() override { Analytics::Uninstall(); }

  void Frames(int n) {
    // The step is fixed and does not depend on real time: 60 frames make one second of play at
    // time scale 1.
    for (int i = 0; i < n; ++i) engine.Tick(1.0f / 60);
  }
  // Press and lift are queued a frame apart, so the game gets to see the finger down before it is
  // gone.
  void Tap(glm::vec2 at) {
    Input::QueuePointer({1, PointerPhase::Down, at});
    Frames(1);
    Input::QueuePointer({1, PointerPhase::Up, at});
    Frames(1);
  }
  // The finger covers the whole way in a single Move, with a frame run after each phase. The bomb
  // already leaves on the Move frame, before the finger is lifted.
  void Swipe(glm::vec2 from, glm::vec2 to) {
    Input::QueuePointer({1, PointerPhase::Down, from});
    Frames(1);
    Input::QueuePointer({1, PointerPhase::Move, to});
    Frames(1);
    Input::QueuePointer({1, PointerPhase::Up, to});
    Frames(1);
  }
  // Plays on until the panel shows (or a time limit of game seconds passes).
  bool PlayUntilShown(engine::GameObject& panel, double seconds) {
    // The limit counts game seconds, which advance with the ticks, so a slow machine plays just as
    // many frames as a fast one.
    double until = engine::Time::GameTime() + seconds;
    while (!panel.ActiveInHierarchy() && engine::Time::GameTime() < until) Frames(1);
    return panel.ActiveInHierarchy();
  }
  // Goes through the pointer input instead of calling the button, so a panel that cannot be
  // reached by touch fails the test. A failed ASSERT_NE leaves this helper only; the calling test
  // records the failure and goes on.
  void PressButtonOf(engine::GameObject& panel) {
    auto* button = panel.GetComponentInChildren<engine::ui::Button>();
    ASSERT_NE(button, nullptr);
    Tap(button->GetComponent<engine::ui::RectTransform>()->WorldRect().Center());
  }

  RescueLevelController* Level() const { return LevelManager::Instance->CurrentRescueLevel(); }
  AllyManager& Allies() const { return *Level()->allyManager; }
  std::vector<StickmanBlue*> Stickmen() const {
    std::vector<StickmanBlue*> all;
    Allies().gameObject().GetComponentsInChildren(all, true);
    return all;
  }
  int SentFails() const {
    int n = 0;
    for (const auto& row : Analytics::Instance()->PendingEvents(1000)) {
      auto event = nlohmann::json::parse(row.payload);
      // The comparison adds 0 or 1. The category is tested first, so event_id is read as a string
      // for progression events only; get<std::string>() throws on a value of another type.
      n += event["category"] == "progression" && event["event_id"].get<std::string>().rfind("Fail:", 0) == 0;
    }
    return n;
  }

  engine::ScopedEngineContext context;  // first: the run lives in it
  testing_support::TempDir dir;
  // Members are destroyed in reverse order, so the engine goes before the folder and the context
  // that it runs in.
  engine::Engine engine;
  engine::LogRecorder log;
};

TEST_P(RescueLevelTest, APlayerWhoNeverSwipesLosesAndTheRestartButtonReplaysFromTheStart) {
  const glm::vec3 start = Allies().transform().Position();
  EXPECT_FALSE(Allies().movementEnabled) << "the group waits for the first touch";
  Tap(kTouch);
  EXPECT_TRUE(Level()->IsPlaying());
  EXPECT_TRUE(Allies().movementEnabled);

  engine::GameObject& restart = *UIManager::Instance->restartPanel;
  ASSERT_TRUE(PlayUntilShown(restart, 90)) << "the enemies reach the group and it turns red";
  for (StickmanBlue* ally : Stickmen()) {
    EXPECT_TRUE(ally->transformedToRed);
    std::vector<engine::render::MeshRenderer*> parts;
    ally->gameObject().GetComponentsInChildren(parts, true);
    EXPECT_GE(parts.size(), 6u) << "body, head and four limbs";
    for (engine::render::MeshRenderer* part : parts)
      EXPECT_EQ(part->EffectiveColor(part->DrawnColorProperty()), StickmanBlue::kRed)
          << part->gameObject().Name() << " turns red with the rest";
  }
  EXPECT_EQ(engine::Time::TimeScale(), 0) << "time stops on failure";
  const std::string n = std::to_string(GetParam());
  // Every ally has turned red, yet the level fails once: one log line and one analytics event.
  EXPECT_EQ(log.Count("EventLogger.level_fail=" + n + "; reason=PlayerDie"), 1);
  EXPECT_EQ(SentFails(), 1);
  EXPECT_FALSE(Level()->IsPlaying());

  // Time stands still at this point, so the press also shows that input and the panel's button
  // work at time scale 0.
  PressButtonOf(restart);
  EXPECT_FALSE(restart.ActiveInHierarchy());
  EXPECT_EQ(engine::Time::TimeScale(), 1);
  // Compared exactly and not within a tolerance: the restart has to put the stored position back,
  // not move the group near it.
  EXPECT_EQ(Allies().transform().Position(), start) << "back at the start";
  EXPECT_FALSE(Allies().movementEnabled) << "standing until the next touch";
  for (StickmanBlue* ally : Stickmen()) {
    EXPECT_FALSE(ally->transformedToRed);
    std::vector<engine::render::MeshRenderer*> parts;
    ally->gameObject().GetComponentsInChildren(parts, true);
    for (engine::render::MeshRenderer* part : parts) {
      // The expected colour comes from the part's own shared material, so the test knows no
      // colours itself. It passes only when the red is gone from each part, not when one part is
      // repainted.
      const std::string_view drawn = part->DrawnColorProperty();
      EXPECT_EQ(part->EffectiveColor(drawn), part->SharedMaterial()->Properties().GetColor(drawn))
          << part->gameObject().Name() << " in its own colour again";
    }
  }
  EXPECT_EQ(EnemiesManager::Instance->DiedEnemies(), 0);

  Tap(kTouch);
  EXPECT_TRUE(Level()->IsPlaying()) << "the next touch plays the level again";
  // One start line from the first touch and one from the replay; the count of failures below must
  // not grow with it.
  EXPECT_EQ(log.Count("EventLogger.level_start=" + n), 2);
  EXPECT_EQ(SentFails(), 1);
}

TEST_P(RescueLevelTest, ATapThrowsNothingAndOneFingerCannotFloodTheLevel) {
  BombLauncher& launcher = *Level()->bombLauncher;
  Swipe(kTouch, kTouch + glm::vec2(0, 80));
  EXPECT_EQ(launcher.LiveBombs(), 0) << "nothing is thrown before the level starts";
  Tap(kTouch);
  ASSERT_TRUE(Level()->IsPlaying());
  Frames(60);
  Tap(kTouch);
  EXPECT_EQ(launcher.LiveBombs(), 0) << "a tap throws nothing";

  // From here to the end of the test the finger stays down. The bomb is counted before any Up is
  // queued, so the throw belongs to the movement and not to the lift.
  Input::QueuePointer({1, PointerPhase::Down, kTouch});
  Frames(1);
  Input::QueuePointer({1, PointerPhase::Move, kTouch + glm::vec2(0, 80)});
  Frames(1);
  EXPECT_EQ(launcher.LiveBombs(), 1) << "a swipe throws one";
  // Waving the held finger about throws no more within the cool-down...
  for (int i = 1; i <= 20; ++i) {
    // Odd i puts the finger 60 to the right and even i 60 to the left, so from the second step on
    // it jumps 120 sideways each frame. The 20 frames last a third of a second.
    Input::QueuePointer({1, PointerPhase::Move, kTouch + glm::vec2(i % 2 ? 60 : -60, 80)});
    Frames(1);
  }
  EXPECT_EQ(launcher.LiveBombs(), 1);
  // ...and never more than the cap at once.
  for (int i = 1; i <= 600; ++i) {
    Input::QueuePointer({1, PointerPhase::Move, kTouch + glm::vec2(i % 2 ? 60 : -60, 80)});
    Frames(1);
    // 600 frames are ten seconds of play. The count is checked after each one, since a bomb too
    // many could be gone again by the end.
    ASSERT_LE(launcher.LiveBombs(), launcher.maxLiveBombs);
  }
}

// The rescue level with a recording sound card, as the window installs the
// real one.
class RescueCuesTest : public RescueLevelTest {
 protected:
  // The plain pointer is taken before the unique_ptr is handed over, as recording is empty
  // afterwards. The sound card is installed before the base SetUp so that cues played while the
  // scene loads are recorded too.
  void SetUp() override {
    auto recording = std::make_unique<RecordingAudio>();
    audio = recording.get();
    engine::platform::Audio::Install(std::move(recording));
    RescueLevelTest::SetUp();
  }
  void TearDown() override {
    RescueLevelTest::TearDown();
    engine::platform::Audio::Uninstall();
  }
  int Heard(SoundCue cue) const { return audio->Count(GameAudio::ClipName(cue)); }
  // Keeps only the objects active in the scene, so a barrel that has gone off drops out of the
  // list even while its object still exists.
  template <class T>
  std::vector<T*> Live() {
    std::vector<T*> all, live;
    engine.ActiveScene().FindObjectsOfType(all);
    for (T* t : all)
      if (t->gameObject().ActiveInHierarchy()) live.push_back(t);
    return live;
  }
  // Not owned here: the installed audio holds the object, so the pointer is good only until
  // Uninstall() in TearDown.
  RecordingAudio* audio = nullptr;
};

TEST_P(RescueCuesTest, EachThrowBlastAndCaughtAllySoundsOnce) {
  Tap(kTouch);
  ASSERT_TRUE(Level()->IsPlaying());
  Frames(60);
  Tap(kTouch);
  EXPECT_EQ(Heard(SoundCue::BombThrow), 0) << "a tap throws nothing";
  Swipe(kTouch, kTouch + glm::vec2(0, 80));
  EXPECT_EQ(Heard(SoundCue::BombThrow), 1);

  // A bomb touching two enemies at once detonates twice but is one blast.
  std::vector<BombController*> bombs = Live<BombController>();
  ASSERT_EQ(bombs.size(), 1u);
  bombs[0]->Detonate();
  bombs[0]->Detonate();
  EXPECT_EQ(Heard(SoundCue::Blast), 1);

  // A barrel and the barrels it sets off: one blast each, however the chain
  // reaches them.
  std::vector<ExplosiveObstacleController*> barrels = Live<ExplosiveObstacleController>();
  ASSERT_FALSE(barrels.empty());
  // The barrels set off are found by counting before and after. With 5 live before and 3 after, 2
  // went off, and 1 + 2 = 3 blasts are expected, the first being the bomb's. No frame runs between
  // the two counts, so the whole chain has to be done when Detonate() returns.
  const size_t before = barrels.size();
  barrels[0]->Detonate();
  const size_t goneOff = before - Live<ExplosiveObstacleController>().size();
  EXPECT_GE(goneOff, 1u);
  EXPECT_EQ(Heard(SoundCue::Blast), 1 + static_cast<int>(goneOff));
  barrels[0]->Detonate();
  EXPECT_EQ(Heard(SoundCue::Blast), 1 + static_cast<int>(goneOff)) << "a barrel goes off once";

  ASSERT_TRUE(PlayUntilShown(*UIManager::Instance->restartPanel, 90));
  // The extra frames give a late or repeated cue the chance to sound, which would push the count
  // above one per ally.
  Frames(120);
  EXPECT_EQ(Heard(SoundCue::AllyTurnedRed), static_cast<int>(Stickmen().size())) << "one per ally";
}

TEST_P(RescueCuesTest, TheProgressBarFollowsTheGroupToThePad) {
  LevelProgressBar& bar = *LevelProgressBar::Instance;
  EXPECT_NEAR(bar.ShownFraction(), 0, 1e-3) << "at the start before the first touch";
  StickmanBlue& leader = *Allies().stickmansBlue[0];
  const float startZ = leader.transform().Position().z;
  const float padZ = Allies().finishLinePos.z;
  ASSERT_GT(padZ, startZ);
  Tap(kTouch);
  float last = bar.ShownFraction();
  for (int second = 0; second < 4; ++second) {
    Frames(60);
    // The share of the way walked by the first stickman. With a start at z 0, the pad at 40 and
    // the leader at 10 it is 1 - 30 / 40 = 0.25.
    const float expected = 1 - (padZ - leader.transform().Position().z) / (padZ - startZ);
    EXPECT_NEAR(bar.ShownFraction(), expected, 2e-3);
    EXPECT_GT(bar.ShownFraction(), last) << "it fills as the group walks";
    last = bar.ShownFraction();
  }
  // Past the pad the bar is full.
  Allies().transform().SetPosition(Allies().transform().Position() + glm::vec3(0, 0, padZ - startZ + 1));
  // The group was moved by the full distance plus 1 on top of what it had walked, so the formula
  // above would give more than 1; the bar has to stop at exactly 1.
  Frames(2);
  EXPECT_FLOAT_EQ(bar.ShownFraction(), 1);
}

// The settings opened over the end of a rescue level give back the panel
// the level was showing.
TEST_P(RescueLevelTest, SettingsAndPlayBringBackTheRestartOrTheCompletePanel) {
  UIManager& ui = *UIManager::Instance;
  // Our panels catch every touch; these let it through to the gear.
  for (auto* panel : {&ui.endLevelPanel, &ui.restartPanel})
    (*panel)->GetComponent<engine::ui::Image>()->SetRaycastTarget(false);
  // Takes the first button of that name that is visible and returns after the tap. Hidden ones are
  // passed over, because several panels may hold a button of the same name.
  auto pressNamed = [&](const std::string& name) {
    std::vector<engine::ui::Button*> buttons;
    engine.ActiveScene().FindObjectsOfType(buttons);
    for (engine::ui::Button* b : buttons)
      if (b->gameObject().Name() == name && b->gameObject().ActiveInHierarchy())
        return Tap(b->GetComponent<engine::ui::RectTransform>()->WorldRect().Center());
    ADD_FAILURE() << "no visible button named " << name;
  };

  Tap(kTouch);
  ASSERT_TRUE(PlayUntilShown(*ui.restartPanel, 90));
  // Opening the settings hides the restart panel, and the settings panel's own button has to bring
  // it back with time still stopped and the level still lost.
  pressNamed("SettingsButton");
  EXPECT_TRUE(ui.settingsPanel->ActiveInHierarchy());
  EXPECT_FALSE(ui.restartPanel->ActiveInHierarchy());
  PressButtonOf(*ui.settingsPanel);
  EXPECT_TRUE(ui.restartPanel->ActiveInHierarchy()) << "back to the failure";
  EXPECT_EQ(engine::Time::TimeScale(), 0);
  EXPECT_FALSE(Level()->IsPlaying());

  PressButtonOf(*ui.restartPanel);
  Tap(kTouch);
  ASSERT_TRUE(Level()->IsPlaying());
  // The group is set down just short of the pad and walks onto it.
  const float toPad = Allies().finishLinePos.z - Allies().stickmansBlue[0]->transform().Position().z;
  // The first stickman ends up 0.05 before the pad, so the level is won by walking and not by the
  // jump itself.
  Allies().transform().SetPosition(Allies().transform().Position() + glm::vec3(0, 0, toPad - 0.05f));
  ASSERT_TRUE(PlayUntilShown(*ui.endLevelPanel, 5));
  EXPECT_FALSE(Level()->IsPlaying());
  pressNamed("SettingsButton");
  EXPECT_FALSE(ui.endLevelPanel->ActiveInHierarchy());
  PressButtonOf(*ui.settingsPanel);
  Frames(1);
  EXPECT_TRUE(ui.endLevelPanel->ActiveInHierarchy()) << "back to the completed level";
  // A won level leaves time running, unlike a lost one, so only IsPlaying() and movementEnabled
  // show that it has stopped.
  EXPECT_EQ(engine::Time::TimeScale(), 1);
  EXPECT_FALSE(Level()->IsPlaying()) << "the won level stays stopped";
  EXPECT_FALSE(Allies().movementEnabled);
  PressButtonOf(*ui.endLevelPanel);
  EXPECT_EQ(LevelManager::Instance->CurrentLevel(), GetParam() + 1);
}

// An enemy that reaches the group runs its bumper into the allies: they go
// down ("isFalling") and get up again a moment later.
TEST_P(RescueLevelTest, EnemiesThatReachTheGroupKnockAlliesOverAndTheyGetUp) {
  Tap(kTouch);
  ASSERT_TRUE(Level()->IsPlaying());
  std::vector<StickmanBlue*> allies = Stickmen();
  // Holds what each ally did on the frame before, so that changes are counted and not frames. An
  // ally whose flag reads false, true, true, false adds one fall and one getting up.
  std::vector<bool> down(allies.size(), false);
  int falls = 0, getUps = 0;
  double firstFall = -1;
  engine::GameObject& restart = *UIManager::Instance->restartPanel;
  // 60 * 90 frames are 90 seconds of play at most; the loop ends sooner when the level is lost.
  for (int frame = 0; frame < 60 * 90 && !restart.ActiveInHierarchy(); ++frame) {
    Frames(1);
    for (size_t i = 0; i < allies.size(); ++i) {
      const bool now = allies[i]->animator->GetBool(StickmanBlue::IsFalling);
      // -1 stands for no fall so far, so only the first one is stored. Should none happen, the
      // check for more than 1.0 at the end fails too.
      if (now && !down[i] && firstFall < 0) firstFall = engine::Time::GameTime();
      falls += now && !down[i];
      getUps += !now && down[i];
      down[i] = now;
    }
  }
  EXPECT_GT(falls, 0) << "nobody was knocked over";
  EXPECT_GT(getUps, 0) << "nobody got up again";
  EXPECT_GT(firstFall, 1.0) << "not before an enemy could get there";
}

// While the level plays its bombs pass the group that throws them and the
// enemies' bumpers meet the allies' reach only; the level after it has the
// layer collisions of the run again.
TEST_P(RescueLevelTest, TheLevelAfterARescueLevelHasTheLayerCollisionsOfTheRun) {
  using engine::Physics;
  const int bomb = engine::ProjectSettings::NameToLayer("TransparentFX");
  // Read from the group itself and not by name, so the test follows the layer that the level
  // really uses.
  const int group = Allies().gameObject().Layer();
  const int reach = engine::ProjectSettings::NameToLayer("AllyReach");
  const int bumpers = engine::ProjectSettings::NameToLayer("EnemyBumpers");
  const int leaf = engine::ProjectSettings::NameToLayer("Leaf");
  const int player = engine::ProjectSettings::NameToLayer("Player");
  // A layer name that is not known must not reach the collision queries below as an index.
  ASSERT_GE(reach, 0);
  ASSERT_GE(bumpers, 0);
  // The query answers whether contacts are ignored, so false means the two layers meet and true
  // that they pass through each other.
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(reach, bumpers));
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(bumpers, bumpers)) << "no contacts within a crowd of bumpers";
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(reach, 0));
  Tap(kTouch);
  ASSERT_TRUE(Level()->IsPlaying());
  Frames(30);
  Swipe(kTouch, kTouch + glm::vec2(0, 80));
  // The bomb and group pair is looked at only once a bomb has been thrown, so the test relies on
  // this throw having worked.
  ASSERT_EQ(Level()->bombLauncher->Thrown(), 1);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(bomb, group)) << "a thrown bomb passes its group";

  const float toPad = Allies().finishLinePos.z - Allies().stickmansBlue[0]->transform().Position().z;
  Allies().transform().SetPosition(Allies().transform().Position() + glm::vec3(0, 0, toPad + 0.5f));
  ASSERT_TRUE(PlayUntilShown(*UIManager::Instance->endLevelPanel, 5));
  PressButtonOf(*UIManager::Instance->endLevelPanel);
  Frames(2);
  ASSERT_EQ(LevelManager::Instance->CurrentLevel(), GetParam() + 1);
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(bomb, group));
  // The clean-up must put back the rules of the run and not simply clear them all: this pair was
  // ignored before the level and has to stay so.
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(player, leaf)) << "the run's own rule stays";
  if (LevelManager::Instance->CurrentRescueLevel()) return;  // past the last template: drawn at random
  for (int layer = 0; layer < 32; ++layer) {
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(reach, layer)) << "layer " << layer;
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(bumpers, layer)) << "layer " << layer;
  }
}

// Each fixture class is a suite of its own, and the tests of RescueLevelTest are not run again for
// the derived class. Both therefore need an instantiation with the same levels, which have to be
// rescue levels or SetUp fails.
INSTANTIATE_TEST_SUITE_P(ShippedRescueLevels, RescueCuesTest, ::testing::Values(3, 6, 8),
                         [](const ::testing::TestParamInfo<int>& level) {
                           // googletest allows only letters, digits and underscores in these
                           // names; level 3 becomes Level3 in the test's full name.
                           return "Level" + std::to_string(level.param);
                         });

INSTANTIATE_TEST_SUITE_P(ShippedRescueLevels, RescueLevelTest, ::testing::Values(3, 6, 8),
                         [](const ::testing::TestParamInfo<int>& level) {
                           return "Level" + std::to_string(level.param);
                         });

}  // namespace
}  // namespace game
