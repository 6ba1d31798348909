/*
 * Checks the order of Start and Update when components are destroyed during the round of Starts,
 * or when most of them have neither method. Components append to a shared list of notes through a
 * global pointer, which the fixture sets before each test and clears after it. The tests build
 * objects, tick whole frames and compare the notes, so both a missing call and an extra one show
 * up.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

std::vector<std::string>* gNotes = nullptr;

// Writes through gNotes without a check, so it may run only while the fixture has the list in
// place.
class Noter : public Component {
 public:
  std::string label = "n";
  void Start() override { gNotes->push_back(label + ".Start"); }
  void Update() override { gNotes->push_back(label + ".Update"); }
};

// Destroys an object at once from its Start: another one, or its own.
class Wrecker : public Component {
 public:
  GameObject* victim = nullptr;  // none: its own object
  void Start() override {
    // Noted before the destruction, which may take this component's own object with it.
    gNotes->push_back("wrecker.Start");
    scene().DestroyImmediate(victim ? *victim : gameObject());
  }
  void Update() override { gNotes->push_back("wrecker.Update"); }
};

// Overrides nothing, so it has no work in any frame.
class Idle : public Component {};

class StartRoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gNotes = &notes;
    Time::ResetForNewRun();
    ComponentRegistry::Register<Noter>();
    ComponentRegistry::Register<Wrecker>();
    ComponentRegistry::Register<Idle>();
    engine.ResetScene("starts");
  }
  void TearDown() override { gNotes = nullptr; }
  Scene& scene() { return engine.ActiveScene(); }
  void Frame() { engine.Tick(1.0f / 60); }

  std::vector<std::string> notes;
  Engine engine;
};

// Starts follow the order of creation, so the wrecker runs first and the victim is gone before its
// turn. Neither its Start nor an Update may be noted, while the bystander behind it must not be
// skipped.
TEST_F(StartRoundTest, AnObjectDestroyedAtOnceByAnEarlierStartNeverStarts) {
  auto* wrecker = scene().CreateObject("wrecker").AddComponent<Wrecker>();
  GameObject& victim = scene().CreateObject("victim");
  victim.AddComponent<Idle>();
  victim.AddComponent<Noter>()->label = "victim";
  scene().CreateObject("bystander").AddComponent<Noter>()->label = "bystander";
  // Set after AddComponent but before the first frame, since Start reads it then.
  wrecker->victim = &victim;
  Frame();
  Frame();
  EXPECT_EQ(notes, (std::vector<std::string>{"wrecker.Start", "bystander.Start", "wrecker.Update", "bystander.Update",
                                             "wrecker.Update", "bystander.Update"}));
}

// With no victim set, the wrecker removes itself: it notes its Start but no Update, and the object
// count drops by one.
TEST_F(StartRoundTest, AStartThatDestroysItsOwnObjectEndsItsLife) {
  scene().CreateObject("wrecker").AddComponent<Wrecker>();
  scene().CreateObject("bystander").AddComponent<Noter>()->label = "bystander";
  const size_t before = scene().ObjectCount();
  Frame();
  Frame();
  EXPECT_EQ(scene().ObjectCount(), before - 1);
  EXPECT_EQ(notes,
            (std::vector<std::string>{"wrecker.Start", "bystander.Start", "bystander.Update", "bystander.Update"}));
}

// Thousands of components without first-frame or per-frame work enabled with
// a few that have some: those still start in order and update every frame.
TEST_F(StartRoundTest, IdleComponentsInARoundLeaveTheOthersInOrder) {
  for (int i = 0; i < 3000; ++i) {
    GameObject& o = scene().CreateObject("leaf");
    o.AddComponent<Idle>();
    // Picks i = 999, 1999 and 2999, so three Noters stand among 3000 Idle components.
    if (i % 1000 == 999) o.AddComponent<Noter>()->label = std::to_string(i);
  }
  Frame();
  EXPECT_EQ(notes, (std::vector<std::string>{"999.Start", "1999.Start", "2999.Start", "999.Update", "1999.Update",
                                             "2999.Update"}));
}

}  // namespace
}  // namespace engine
