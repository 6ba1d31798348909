#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

std::vector<std::string>* gDestroyed = nullptr;

// Destroys the next object of a chain from its own OnDestroy, the way a
// component tears down what it spawned.
class TakesNextAlong : public Component {
 public:
  Handle<GameObject> next;
  void OnDestroy() override {
    if (gDestroyed) gDestroyed->push_back(gameObject().Name());
    if (GameObject* n = next.Get()) scene().Destroy(*n);
  }
};

class Marker : public Component {};

bool* gFoundMarker = nullptr;

// Looks up its object's Marker as the object goes.
class LooksBackOnDestroy : public Component {
 public:
  void OnDestroy() override { *gFoundMarker = GetComponent<Marker>() != nullptr; }
};

class LifetimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gDestroyed = &destroyed;
    Time::ResetForNewRun();
    ComponentRegistry::Register<TakesNextAlong>();
    engine.ResetScene("lifetime");
  }
  void TearDown() override { gDestroyed = nullptr; }
  Scene& scene() { return engine.ActiveScene(); }
  void Frame() { engine.Tick(1.0f / 60); }

  std::vector<std::string> destroyed;
  Engine engine;
};

TEST_F(LifetimeTest, DestroysQueuedFromOnDestroyGoInTheSameFrame) {
  // a -> b -> c -> d: each one's OnDestroy queues the next.
  std::vector<Handle<GameObject>> chain;
  TakesNextAlong* previous = nullptr;
  for (const char* name : {"a", "b", "c", "d"}) {
    GameObject& o = scene().CreateObject(name);
    auto* link = o.AddComponent<TakesNextAlong>();
    if (previous) previous->next = o;
    previous = link;
    chain.emplace_back(o);
  }
  scene().Destroy(*chain.front());
  Frame();
  EXPECT_EQ(destroyed, (std::vector<std::string>{"a", "b", "c", "d"}));
  for (const auto& h : chain) EXPECT_FALSE(h) << "still alive after the frame that destroyed its chain";
}

// A stand-in for any engine object: only its identity matters here.
class Thing : public Object {};

TEST_F(LifetimeTest, AFreedSlotTakenByANewObjectNeverAnswersAnOldHandle) {
  auto first = std::make_unique<Thing>();
  const HandleId old = first->Id();
  Handle<Thing> stale(first.get());
  first.reset();

  // The table hands freed slots out again; find the object that got this one.
  std::vector<std::unique_ptr<Thing>> later;
  Thing* reused = nullptr;
  for (int i = 0; i < 64 && !reused; ++i) {
    later.push_back(std::make_unique<Thing>());
    if (later.back()->Id().index == old.index) reused = later.back().get();
  }
  ASSERT_NE(reused, nullptr) << "no new object took the freed slot";
  EXPECT_NE(reused->Id().generation, old.generation);
  EXPECT_EQ(stale.Get(), nullptr);
  EXPECT_FALSE(stale);
  EXPECT_EQ(Object::Resolve(old), nullptr);
  EXPECT_EQ(Handle<Thing>(reused).Get(), reused);
}

TEST_F(LifetimeTest, HandlesToDestroyedObjectsStayNoneWhileTheirSlotsAreReused) {
  // Objects made and destroyed frame after frame, as pooled effects and
  // spawned enemies are: no handle to a gone one may read as a newer one.
  std::vector<Handle<GameObject>> gone;
  for (int round = 0; round < 5; ++round) {
    GameObject& o = scene().CreateObject("round " + std::to_string(round));
    gone.emplace_back(o);
    scene().Destroy(o);
    Frame();
    GameObject& fresh = scene().CreateObject("fresh");
    for (const auto& h : gone) {
      EXPECT_NE(h.Get(), &fresh);
      EXPECT_FALSE(h);
    }
  }
}

// Components hear of their object's destruction in order: one told already
// is gone to the lookups of those told after it, one not yet told is found.
TEST_F(LifetimeTest, AComponentToldOfItsDestructionIsNoLongerFound) {
  for (bool markerFirst : {true, false}) {
    GameObject& o = scene().CreateObject("o");
    if (markerFirst) o.AddComponent<Marker>();
    o.AddComponent<LooksBackOnDestroy>();
    if (!markerFirst) o.AddComponent<Marker>();
    ASSERT_NE(o.GetComponent<Marker>(), nullptr);
    bool found = markerFirst;  // the opposite of what it should hear
    gFoundMarker = &found;
    scene().DestroyImmediate(o);
    gFoundMarker = nullptr;
    EXPECT_EQ(found, !markerFirst) << (markerFirst ? "the marker went first" : "the marker goes after");
  }
}

std::vector<std::string>* gEnded = nullptr;

// Notes its label when it ends; the payload makes it bigger than a pointer
// and an unaligned copy of the wide one shows in its address.
class Ends : public Component {
 public:
  std::string label = "ends";
  std::vector<int> payload;
  ~Ends() override {
    if (gEnded) gEnded->push_back(label);
  }
};

class alignas(64) WideEnds : public Ends {};

// A copy's components are built in the copy's own allocation: each is still
// a faithful copy at a proper address, a component added to the copy later
// lives on its own, and every one of them ends exactly once with the copy.
TEST_F(LifetimeTest, ACopysComponentsEachEndOnceWithTheCopy) {
  std::vector<std::string> ended;
  gEnded = &ended;
  GameObject& original = scene().CreateObject("original");
  Ends* first = original.AddComponent<Ends>();
  first->label = "first";
  first->payload = {1, 2, 3};
  original.AddComponent<WideEnds>()->label = "wide";
  original.AddComponent<Marker>();
  original.AddComponent<Ends>()->label = "last";

  GameObject* copy = scene().Instantiate(original);
  std::vector<Ends*> copied;
  copy->GetComponents(copied);
  ASSERT_EQ(copied.size(), 3u);
  EXPECT_EQ(copied[0]->label, "first");
  EXPECT_EQ(copied[0]->payload, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(copied[1]->label, "wide");
  EXPECT_EQ(reinterpret_cast<uintptr_t>(copied[1]) % alignof(WideEnds), 0u);
  EXPECT_EQ(copied[2]->label, "last");
  for (Ends* c : copied) EXPECT_EQ(&c->gameObject(), copy);
  EXPECT_NE(copy->GetComponent<Marker>(), nullptr);
  copy->AddComponent<Ends>()->label = "added";

  scene().DestroyImmediate(*copy);
  EXPECT_EQ(ended, (std::vector<std::string>{"first", "wide", "last", "added"}));
  ended.clear();
  scene().DestroyImmediate(original);
  EXPECT_EQ(ended, (std::vector<std::string>{"first", "wide", "last"}));
  gEnded = nullptr;
}

}  // namespace
}  // namespace engine
